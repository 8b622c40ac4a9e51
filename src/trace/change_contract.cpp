/*
 * Compiles a change contract for a set of requirement ids from the trace report.
 * compile_change_contract rejects any undeclared id and copies the target rows. It turns their
 * required stages into obligations in stage order and collects the files holding target evidence.
 * From those files it derives the related requirements and the per-file tag lists, and it keeps
 * the findings that bears_on_change selects, sorted. Stage positions are computed once and shared
 * by the obligation and tag orders; the file set must outlive the tag map built over it, because
 * the map's keys borrow its texts.
 */
#include "trace/change_contract.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/hash_combine.h"

namespace quorvane {
namespace {

// A stage missing from the stage order sorts after every known stage.
std::size_t position_of(const StagePositions& positions, std::string_view stage) {
  auto found = positions.find(stage);
  return found == positions.end() ? std::numeric_limits<std::size_t>::max() : found->second;
}

const FileEvidence* as_file(const Evidence& evidence) {
  return std::get_if<FileEvidence>(&evidence);
}

Status check_declared(const TraceReport& report, const IdSet& target_ids) {
  std::unordered_set<std::string_view> declared;
  declared.reserve(report.requirements.size());
  for (const auto& row : report.requirements) declared.insert(row.id);
  for (const auto& id : target_ids) {
    if (!declared.contains(id)) {
      return Error{
          fmt::format("change compile error: requirement '{}' is not declared in the manifest", id)};
    }
  }
  return ok_status();
}

// Copies the rows in report order, not in the order of `ids`.
std::vector<RequirementReport> select_targets(const TraceReport& report, const IdSet& target_ids) {
  std::vector<RequirementReport> targets;
  for (const auto& row : report.requirements) {
    if (target_ids.contains(row.id)) targets.push_back(row);
  }
  return targets;
}

using FileView = EvidenceFileView;

FileView file_view(const FileEvidence& file) { return {file.path, file.name_on_disk.bytes()}; }

// Collects the row's evidence files that lie in `within`, looking them up by view so no texts are
// copied. A file cited by several stages is kept once.
FileSet files_within(const RequirementReport& row, const FileSet& within) {
  FileSet shared;
  for (const auto& [stage, status] : row.stages) {
    for (const auto& evidence : status.evidence) {
      const auto* file = as_file(evidence);
      if (file && within.contains(file_view(*file))) {
        shared.insert({file->path, file->name_on_disk, file->language});
      }
    }
  }
  return shared;
}

struct FileViewHash {
  std::size_t operator()(const FileView& file) const {
    return hash_combine(hash_text(file.first), hash_text(file.second));
  }
};

using TagsByFile = std::unordered_map<FileView, std::vector<ContextTag>, FileViewHash>;

// The tags of every file of `files`, gathered in one walk of the report: rows
// in report order, stages in name order, evidence in its order.
TagsByFile tags_by_file(const TraceReport& report, const FileSet& files) {
  TagsByFile tags;
  // One empty entry per file, so context_files always finds its key with at(), and evidence in any
  // other file is skipped below. The keys borrow the texts of `files`.
  for (const EvidenceFile& file : files) tags.try_emplace(EvidenceFileOrder::view(file));
  for (const auto& row : report.requirements) {
    for (const auto& [stage, status] : row.stages) {
      for (const auto& evidence : status.evidence) {
        const auto* file = as_file(evidence);
        if (!file) continue;
        if (auto found = tags.find(file_view(*file)); found != tags.end()) {
          // The enclosing symbol stays empty here; resolve_context_files fills it once the file is
          // parsed.
          found->second.push_back({row.id, stage, file->line, std::nullopt});
        }
      }
    }
  }
  return tags;
}

bool bears_on_change(const Finding& finding, const IdSet& target_ids) {
  // Parse, scan and undeclared-id findings always bear on a change. A missing-stage finding bears
  // on it only when its requirement is a target.
  if (finding.code == finding_code::kParseError || finding.code == finding_code::kUndeclaredId ||
      finding.code == finding_code::kScanError) {
    return true;
  }
  return finding.code == finding_code::kMissingStage && finding.requirement_id &&
         target_ids.contains(*finding.requirement_id);
}

}  // namespace

StagePositions stage_positions(const std::vector<std::string>& stage_order) {
  StagePositions positions;
  // A stage listed twice keeps its first position, since emplace leaves an existing key alone. For
  // [spec, impl, test], impl gets position 1.
  for (std::size_t i = 0; i < stage_order.size(); ++i) positions.emplace(stage_order[i], i);
  return positions;
}

std::vector<Obligation> contract_obligations(const std::vector<RequirementReport>& targets,
                                             const StagePositions& positions) {
  std::vector<Obligation> obligations;
  for (const auto& target : targets) {
    auto stages = target.required_stages;
    // The sort is stable, so stages at the same position, such as several unknown ones, keep the
    // row's own order.
    std::stable_sort(stages.begin(), stages.end(), [&](const auto& a, const auto& b) {
      return position_of(positions, a) < position_of(positions, b);
    });
    for (const auto& stage : stages) {
      // Every row carries a status for each stage of the stage order, and only
      // known stages can be required; a missing one counts as an empty status.
      auto found = target.stages.find(stage);
      // The empty status lives only for this step; its evidence is copied into the obligation
      // before it goes out of scope.
      const StageStatus empty;
      const StageStatus& status = found == target.stages.end() ? empty : found->second;
      obligations.push_back({target.id, stage, status.complete, status.evidence});
    }
  }
  return obligations;
}

FileSet target_files(const std::vector<RequirementReport>& targets) {
  FileSet files;
  for (const auto& target : targets) {
    for (const auto& [stage, status] : target.stages) {
      for (const auto& evidence : status.evidence) {
        if (const auto* file = as_file(evidence)) {
          // The set keeps each file once across stages and targets, and its language comes from
          // the first evidence that inserts it.
          files.insert({file->path, file->name_on_disk, file->language});
        }
      }
    }
  }
  return files;
}

// Two shared files shown under one path are both listed: each is a file.
std::vector<RelatedRequirement> related_requirements(const TraceReport& report,
                                                     const IdSet& target_ids,
                                                     const FileSet& files) {
  std::vector<RelatedRequirement> related;
  for (const auto& row : report.requirements) {
    if (target_ids.contains(row.id)) continue;
    const FileSet shared = files_within(row, files);
    if (shared.empty()) continue;
    std::vector<std::string> paths;
    // Paths follow the set's order: by path, then by name on disk.
    for (const EvidenceFile& file : shared) paths.push_back(file.path);
    related.push_back({row.id, row.title, std::move(paths)});
  }
  return related;
}

bool compare_context_tags(const ContextTag& a, const ContextTag& b,
                          const StagePositions& positions) {
  return std::forward_as_tuple(a.line, a.requirement_id, position_of(positions, a.stage)) <
         std::forward_as_tuple(b.line, b.requirement_id, position_of(positions, b.stage));
}

std::vector<ContextFile> context_files(const TraceReport& report, const FileSet& files,
                                       const StagePositions& positions) {
  std::vector<ContextFile> result;
  TagsByFile tags_of = tags_by_file(report, files);
  for (const EvidenceFile& file : files) {
    // Each file is visited once, since `files` is a set, so its tag list can be moved out of the
    // map.
    auto tags = std::move(tags_of.at(EvidenceFileOrder::view(file)));
    std::stable_sort(tags.begin(), tags.end(), [&](const auto& a, const auto& b) {
      return compare_context_tags(a, b, positions);
    });
    // The resolution stays unset until resolve_context_files parses the file.
    result.push_back({file.path, std::nullopt, std::move(tags), file.name_on_disk, file.language});
  }
  return result;
}

// Absent optional keys sort before present ones, which is std::optional's own order.
bool compare_contract_findings(const Finding& a, const Finding& b) {
  return std::tie(a.code, a.path, a.name_on_disk, a.line, a.requirement_id, a.stage) <
         std::tie(b.code, b.path, b.name_on_disk, b.line, b.requirement_id, b.stage);
}

// Sorted as references, so that each finding is copied once.
std::vector<Finding> contract_findings(const TraceReport& report, const IdSet& target_ids) {
  std::vector<const Finding*> kept;
  for (const auto& finding : report.findings) {
    if (bears_on_change(finding, target_ids)) kept.push_back(&finding);
  }
  // Ties keep report order.
  std::stable_sort(kept.begin(), kept.end(), [](const Finding* a, const Finding* b) {
    return compare_contract_findings(*a, *b);
  });
  std::vector<Finding> findings;
  findings.reserve(kept.size());
  for (const Finding* finding : kept) findings.push_back(*finding);
  return findings;
}

Result<ChangeContract> compile_change_contract(const TraceReport& report,
                                               const std::vector<std::string>& ids) {
  // Duplicate ids collapse into one target.
  const IdSet target_ids(ids.begin(), ids.end());
  if (auto declared = check_declared(report, target_ids); !declared) {
    return std::move(declared).take_error();
  }
  ChangeContract contract;
  contract.targets = select_targets(report, target_ids);
  // The positions order both the obligations and the context tags, and the file set feeds both the
  // related requirements and the context files.
  const StagePositions positions = stage_positions(report.stage_order);
  contract.obligations = contract_obligations(contract.targets, positions);
  const FileSet files = target_files(contract.targets);
  contract.related = related_requirements(report, target_ids, files);
  contract.context_files = context_files(report, files, positions);
  contract.findings = contract_findings(report, target_ids);
  return contract;
}

std::size_t unsatisfied_count(const ChangeContract& contract) {
  return static_cast<std::size_t>(
      std::count_if(contract.obligations.begin(), contract.obligations.end(),
                    [](const Obligation& obligation) { return !obligation.satisfied; }));
}

}  // namespace quorvane
