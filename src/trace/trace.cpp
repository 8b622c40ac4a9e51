/*
 * Builds the trace report from the manifest and the scan. Declared ids seed an evidence map. Tags,
 * then sign-offs, are added to it through one shared seen-set that drops repeats. Tags of unknown
 * ids, malformed tags and unreadable files become findings. Each requirement then becomes a row
 * over the manifest's stage order and adds missing_stage findings for unmet required stages. Rows
 * are sorted by id, each stage's evidence by evidence_less, and findings by compare_findings.
 */
#include "trace/trace.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "manifest/manifest.h"
#include "platform/hash_combine.h"
#include "platform/record_sort.h"
#include "scan/scan_result.h"

namespace quorvane {
namespace {

using EvidenceMap = std::map<std::string, StageEvidence, std::less<>>;

// One piece of evidence of one (requirement, stage), as texts borrowed from
// the manifest and the scan: a file's name on disk (which, unlike its path,
// no other file shares) and line, or a sign-off's url.
struct EvidenceKey {
  // These views borrow from the manifest and the scan, so a key is valid only while both live.
  std::string_view id;
  std::string_view stage;
  std::string_view text;
  unsigned line = 0;
  // Keeps a sign-off apart from a file position whose text equals the url and whose line is 0.
  bool signoff = false;
  bool operator==(const EvidenceKey&) const = default;
};

struct EvidenceKeyHash {
  std::size_t operator()(const EvidenceKey& key) const {
    std::size_t seed = hash_combine(hash_text(key.id), hash_text(key.stage));
    seed = hash_combine(seed, hash_text(key.text));
    return hash_combine(seed, std::size_t{key.line} * 2 + std::size_t{key.signoff});
  }
};

// The evidence already gathered, so that a repeat is found without searching
// its stage's list: one requirement may gather evidence from many thousands
// of files or sign-offs.
using SeenEvidence = std::unordered_set<EvidenceKey, EvidenceKeyHash>;

void add_unique(std::vector<Evidence>& list, SeenEvidence& seen, const EvidenceKey& key,
                Evidence piece) {
  // insert reports false for a repeat, so the piece is dropped and the first occurrence keeps its
  // place in the list.
  if (seen.insert(key).second) list.push_back(std::move(piece));
}

Finding scan_finding(FindingCode code, std::optional<std::string> path,
                     std::optional<unsigned> line, std::string message) {
  Finding finding;
  finding.code = code;
  // Scan-level findings default to Must; callers add the id or name on disk afterwards.
  finding.severity = Priority::Must;
  finding.path = std::move(path);
  finding.line = line;
  finding.message = std::move(message);
  return finding;
}

void gather_tags(const ScanResult& scan, EvidenceMap& evidence, SeenEvidence& seen,
                 std::vector<Finding>& findings) {
  for (const TagHit& tag : scan.tags) {
    // The map holds only declared ids, so a miss here means the tag's id is undeclared.
    auto entry = evidence.find(tag.id);
    if (entry != evidence.end()) {
      // operator[] creates the stage's list on first use. A stage not in stage_order is still
      // collected, but evaluate_requirement never reads it.
      add_unique(entry->second[tag.stage], seen,
                 {tag.id, tag.stage, name_on_disk_or_path(tag.path, tag.name_on_disk), tag.line,
                  false},
                 FileEvidence{tag.path, tag.line, tag.language, tag.name_on_disk});
      continue;
    }
    Finding finding = scan_finding(finding_code::kUndeclaredId, tag.path, tag.line,
                                   "Tag references an ID not declared in the manifest");
    finding.requirement_id = tag.id;
    finding.name_on_disk = tag.name_on_disk;
    findings.push_back(std::move(finding));
  }
}

void gather_signoffs(const Manifest& manifest, EvidenceMap& evidence, SeenEvidence& seen) {
  for (const Signoff& signoff : manifest.signoffs) {
    // The manifest checks guarantee the requirement is declared; a stray one is
    // skipped rather than inventing a row for it.
    auto entry = evidence.find(signoff.requirement);
    if (entry != evidence.end()) {
      add_unique(entry->second[signoff.stage], seen,
                 {signoff.requirement, signoff.stage, signoff.url, 0, true},
                 SignoffEvidence{signoff.url});
    }
  }
}

void add_scan_problems(const ScanResult& scan, std::vector<Finding>& findings) {
  for (const MalformedTag& tag : scan.malformed) {
    findings.push_back(scan_finding(finding_code::kParseError, tag.path, tag.line,
                                    "Tag-shaped token does not match [stage->REQ-ID]"));
    // back() is the finding pushed just above.
    findings.back().name_on_disk = tag.name_on_disk;
  }
  for (const UnreadableFile& file : scan.unreadable) {
    findings.push_back(scan_finding(finding_code::kScanError, file.path, std::nullopt,
                                    file.message));
    findings.back().name_on_disk = file.name_on_disk;
  }
}

// Every file position before every sign-off; files by path, name on disk,
// then line, sign-offs by url.
bool evidence_less(const Evidence& a, const Evidence& b) {
  // FileEvidence is alternative 0 and SignoffEvidence is alternative 1, so every file position
  // sorts before every sign-off.
  if (a.index() != b.index()) return a.index() < b.index();
  if (const auto* fa = std::get_if<FileEvidence>(&a)) {
    // Equal indexes were checked above, so b holds a FileEvidence too.
    const auto& fb = std::get<FileEvidence>(b);
    return std::tie(fa->path, fa->name_on_disk, fa->line) <
           std::tie(fb.path, fb.name_on_disk, fb.line);
  }
  return std::get<SignoffEvidence>(a).url < std::get<SignoffEvidence>(b).url;
}

}  // namespace

std::string missing_stage_message(std::string_view stage) {
  static constexpr std::pair<std::string_view, std::string_view> kBuiltinWords[] = {
      {"doc", "documentation"},
      {"impl", "implementation"},
      {"unit", "unit test"},
      {"int", "integration test"},
  };
  std::string_view word = stage;
  for (const auto& [name, text] : kBuiltinWords) {
    // A custom stage keeps its own name. For example, "review" gives "Requirement is missing
    // review evidence".
    if (name == stage) word = text;
  }
  return fmt::format("Requirement is missing {} evidence", word);
}

RequirementReport evaluate_requirement(const Requirement& requirement,
                                       const StageEvidence& evidence,
                                       const std::vector<std::string>& stage_order,
                                       std::vector<Finding>& findings) {
  RequirementReport row;
  for (const std::string& stage : stage_order) {
    StageStatus status;
    if (auto found = evidence.find(stage); found != evidence.end()) {
      status.evidence = found->second;
    }
    // A stage is complete exactly when it has at least one piece of evidence.
    status.complete = !status.evidence.empty();
    row.stages.insert_or_assign(stage, std::move(status));
  }
  // A required stage absent from stage_order is not found among the rows, so it always yields a
  // missing_stage finding.
  for (const std::string& stage : requirement.required_stages) {
    auto status = row.stages.find(stage);
    if (status != row.stages.end() && status->second.complete) continue;
    Finding finding;
    finding.code = finding_code::kMissingStage;
    finding.severity = requirement.priority;
    finding.requirement_id = requirement.id;
    finding.stage = stage;
    finding.message = missing_stage_message(stage);
    findings.push_back(std::move(finding));
  }
  row.id = requirement.id;
  row.title = requirement.title;
  row.req_type = requirement.req_type;
  row.required_stages = requirement.required_stages;
  return row;
}

TraceReport evaluate_trace(const Manifest& manifest, const ScanResult& scan) {
  TraceReport report;
  report.stage_order = manifest.stage_order();

  EvidenceMap evidence;
  for (const Requirement& requirement : manifest.requirements) {
    // try_emplace keeps one entry per id even if the manifest repeats one.
    evidence.try_emplace(requirement.id);
  }
  std::vector<Finding> findings;
  SeenEvidence seen;
  gather_tags(scan, evidence, seen, findings);
  gather_signoffs(manifest, evidence, seen);
  add_scan_problems(scan, findings);

  for (const Requirement& requirement : manifest.requirements) {
    // at() cannot throw, since every requirement's id was seeded above.
    report.requirements.push_back(evaluate_requirement(
        requirement, evidence.at(requirement.id), report.stage_order, findings));
  }

  // A stable sort keeps manifest order among rows with equal ids.
  std::stable_sort(report.requirements.begin(), report.requirements.end(),
                   [](const RequirementReport& a, const RequirementReport& b) {
                     return a.id < b.id;
                   });
  for (RequirementReport& row : report.requirements) {
    for (auto& [stage, status] : row.stages) {
      std::stable_sort(status.evidence.begin(), status.evidence.end(), evidence_less);
    }
  }
  sort_findings(findings);
  report.findings = std::move(findings);
  report.groups = manifest.groups;
  return report;
}

std::strong_ordering compare_findings(const Finding& a, const Finding& b) {
  // std::optional puts an empty value before any value, so findings with no path or line come
  // first within their code.
  return std::tie(a.code, a.requirement_id, a.path, a.name_on_disk, a.line, a.stage) <=>
         std::tie(b.code, b.requirement_id, b.path, b.name_on_disk, b.line, b.stage);
}

void sort_findings(std::vector<Finding>& findings) {
  stable_sort_records(findings, [](const Finding& a, const Finding& b) {
    return compare_findings(a, b) < 0;
  });
}

void merge_findings(TraceReport& report, std::vector<Finding> findings) {
  // An empty list skips the re-sort, so the existing order is left as is.
  if (findings.empty()) return;
  report.findings.insert(report.findings.end(), std::make_move_iterator(findings.begin()),
                         std::make_move_iterator(findings.end()));
  sort_findings(report.findings);
}

bool is_complete(const RequirementReport& row) {
  // A row with no required stages is complete, since all_of over nothing is true.
  return std::all_of(row.required_stages.begin(), row.required_stages.end(),
                     [&](const std::string& stage) {
                       auto status = row.stages.find(stage);
                       return status != row.stages.end() && status->second.complete;
                     });
}

TraceSummary summarize_trace(const TraceReport& report) {
  TraceSummary summary;
  summary.requirement_count = static_cast<unsigned>(report.requirements.size());
  summary.complete_count = static_cast<unsigned>(
      std::count_if(report.requirements.begin(), report.requirements.end(), is_complete));
  // Cannot wrap, as complete_count counts a subset of the rows.
  summary.incomplete_count = summary.requirement_count - summary.complete_count;
  summary.finding_count = static_cast<unsigned>(report.findings.size());
  return summary;
}

}  // namespace quorvane
