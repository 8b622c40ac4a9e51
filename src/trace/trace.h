// The trace report (the evidence and coverage of each requirement by stage,
// and the sorted findings) and its evaluation from the manifest and the scan.
#pragma once

#include <compare>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "languages/languages.h"
#include "manifest/vocabulary.h"
#include "platform/name_on_disk.h"

namespace quorvane {

struct Manifest;
struct Requirement;
struct ScanResult;

// A tag's file, by `path` and `name_on_disk` (platform/name_on_disk.h), and
// line, with the file's language as the scan found it.
struct FileEvidence {
  std::string path;
  unsigned line = 0;
  FileLanguage language = {};
  NameOnDisk name_on_disk = {};
  bool operator==(const FileEvidence&) const = default;
};

struct SignoffEvidence {
  std::string url;
  bool operator==(const SignoffEvidence&) const = default;
};

// Exactly one of a tag's file position or a sign-off url.
using Evidence = std::variant<FileEvidence, SignoffEvidence>;

struct StageStatus {
  bool complete = false;
  std::vector<Evidence> evidence;
};

struct RequirementReport {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> req_type;
  std::vector<std::string> required_stages;
  std::map<std::string, StageStatus, std::less<>> stages;
};

namespace finding_code {
inline constexpr std::string_view kUndeclaredId = "undeclared_id";
inline constexpr std::string_view kParseError = "parse_error";
inline constexpr std::string_view kScanError = "scan_error";
inline constexpr std::string_view kMissingStage = "missing_stage";
inline constexpr std::string_view kMisplacedTag = "misplaced_tag";
inline constexpr std::string_view kRequirementQuality = "requirement_quality";
}  // namespace finding_code

using FindingCode = std::string_view;

struct Finding {
  FindingCode code;
  Priority severity = Priority::Must;
  std::optional<std::string> requirement_id;
  std::optional<std::string> stage;
  std::optional<std::string> criterion;
  std::optional<std::string> path;
  std::optional<unsigned> line;
  std::optional<std::string> suggested_revision;
  std::string message;
  // Never shown: it tells apart two files shown under one path
  // (platform/name_on_disk.h), so that their findings sort the same every run.
  NameOnDisk name_on_disk = {};
};

struct TraceReport {
  std::vector<RequirementReport> requirements;
  std::vector<Finding> findings;
  std::vector<std::string> stage_order;
  std::vector<Group> groups;
  unsigned not_placement_judged = 0;
};

struct TraceSummary {
  unsigned requirement_count = 0;
  unsigned complete_count = 0;
  unsigned incomplete_count = 0;
  unsigned finding_count = 0;
};

// Evidence gathered for one requirement, keyed by stage name.
using StageEvidence = std::map<std::string, std::vector<Evidence>, std::less<>>;

// Rows by id; in each stage the tags by path (then name on disk) and line,
// then the sign-offs by url; findings sorted.
TraceReport evaluate_trace(const Manifest& manifest, const ScanResult& scan);

// Builds one row and appends its missing_stage findings to `findings`.
RequirementReport evaluate_requirement(const Requirement& requirement,
                                       const StageEvidence& evidence,
                                       const std::vector<std::string>& stage_order,
                                       std::vector<Finding>& findings);

// The message of a missing_stage finding.
std::string missing_stage_message(std::string_view stage);

// Order by code, requirement id, path (then name on disk), line, stage; a
// missing value sorts first.
std::strong_ordering compare_findings(const Finding& a, const Finding& b);
// Stable, by compare_findings.
void sort_findings(std::vector<Finding>& findings);

// Appends and re-sorts; an empty list leaves the report untouched.
void merge_findings(TraceReport& report, std::vector<Finding> findings);

// Every required stage of the row is complete.
bool is_complete(const RequirementReport& row);
TraceSummary summarize_trace(const TraceReport& report);

}  // namespace quorvane
