// [impl->REQ-SAVE-001]
pub fn save(note: &str) -> std::io::Result<()> {
    std::fs::write("notes.txt", note)
}
