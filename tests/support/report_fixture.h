// A small repository shared by the end-to-end tests of list, trace and check:
// three requirements (untyped, API, CORE), a custom stage, two groups, a
// sign-off, and tags in Markdown and Rust files.
#pragma once

#include <string>
#include <vector>

#include "support/e2e.h"

namespace quorvane::e2e {

inline const char* const kReportManifest = R"(
[types.API]
[types.CORE]
description = "Core services"
[types.UNUSED]

[stages.perf]

[[requirements]]
id = "REQ-A"
title = "Login works"
type = "API"
required_stages = ["doc", "impl"]

[[requirements]]
id = "REQ-B"
title = "Logout"
priority = "should"
required_stages = ["impl", "unit"]

[[requirements]]
id = "REQ-C"
type = "CORE"
priority = "could"
required_stages = ["unit"]

[[signoffs]]
requirement = "REQ-C"
stage = "perf"
url = "https://reviews.example/c"

[[groups]]
name = "core"
requirements = ["REQ-C"]

[[groups]]
name = "empty"
requirements = []
)";

// Findings: a could missing_stage of REQ-C and a must undeclared_id.
inline std::vector<FixtureFile> report_repo() {
  return {
      {"quorvane.toml", kReportManifest},
      {"docs/login.md", "# Login\n\nUsers sign in with a password. [doc->REQ-A]\n"},
      {"src/login.rs",
       "// [impl->REQ-A]\npub fn login() {}\n\n// [impl->REQ-B]\npub fn logout() {}\n\n"
       "// [impl->REQ-GHOST]\npub fn ghost() {}\n"},
      {"tests/login_test.rs", "// [unit->REQ-B]\n#[test]\nfn logs_out() {}\n"},
  };
}

// Without the undeclared tag and the unit test: a should missing_stage of
// REQ-B and a could one of REQ-C, nothing at must.
inline std::vector<FixtureFile> report_repo_without_must() {
  return {
      {"quorvane.toml", kReportManifest},
      {"docs/login.md", "# Login\n\nUsers sign in with a password. [doc->REQ-A]\n"},
      {"src/login.rs", "// [impl->REQ-A]\npub fn login() {}\n\n// [impl->REQ-B]\npub fn logout() {}\n"},
  };
}

inline const char* const kMissingUnitC =
    "[could] missing_stage REQ-C stage=unit \u2014 Requirement is missing unit test evidence";
inline const char* const kGhost =
    "[must] undeclared_id REQ-GHOST src/login.rs:7 \u2014 Tag references an ID not declared in "
    "the manifest";

}  // namespace quorvane::e2e
