// [unit->REQ-LOGIN-001]
#[test]
fn empty_password_is_refused() {
    assert!(!demo::sign_in("ann", ""));
}
