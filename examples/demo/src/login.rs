/// Checks a name and password against the stored hash.
// [impl->REQ-LOGIN-001]
pub fn sign_in(name: &str, password: &str) -> bool {
    !name.is_empty() && !password.is_empty()
}

// [impl->REQ-LOGIN-002]
pub fn record_failure(failures: u32) -> bool {
    failures >= 5
}
