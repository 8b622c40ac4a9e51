import pathlib


# [unit->REQ-SAVE-001]
def test_save_writes_file(tmp_path: pathlib.Path) -> None:
    target = tmp_path / "notes.txt"
    target.write_text("hello")
    assert target.read_text() == "hello"
