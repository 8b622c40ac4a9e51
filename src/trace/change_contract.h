// The change contract: what a change to a set of requirements touches, built
// from the trace report.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/result.h"
#include "trace/trace.h"

namespace quorvane {

// One required stage of one target.
struct Obligation {
  std::string requirement_id;
  std::string stage;
  bool satisfied = false;
  std::vector<Evidence> evidence;
};

// A non-target requirement with file evidence in some target file.
struct RelatedRequirement {
  std::string id;
  std::optional<std::string> title;
  std::vector<std::string> shared_files;
};

struct ContextTag {
  std::string requirement_id;
  std::string stage;
  unsigned line = 0;
  std::optional<std::string> enclosing_symbol;
};

struct ContextFile {
  std::string path;
  // A static text, set only once the file has been parsed.
  std::optional<std::string_view> resolution;
  std::vector<ContextTag> tags;
  NameOnDisk name_on_disk = {};
  // As the scan found it; its grammar parses the file for the enclosing items.
  FileLanguage language = {};
};

struct ChangeContract {
  std::vector<RequirementReport> targets;
  std::vector<Obligation> obligations;
  std::vector<RelatedRequirement> related;
  std::vector<ContextFile> context_files;
  std::vector<Finding> findings;
};

// An evidence file: its path and its name on disk (platform/name_on_disk.h),
// so that two files shown under one path stay two, and its language, which
// one file has but once and which thus takes no part in the order.
struct EvidenceFile {
  std::string path;
  NameOnDisk name_on_disk;
  FileLanguage language;
};
// The path, then the bytes of the name on disk, as borrowed texts.
using EvidenceFileView = std::pair<std::string_view, std::string_view>;

// By path, then name on disk; a view finds a file without copying its texts.
struct EvidenceFileOrder {
  using is_transparent = void;
  static EvidenceFileView view(const EvidenceFile& file) {
    return {file.path, file.name_on_disk.bytes()};
  }
  static EvidenceFileView view(const EvidenceFileView& file) { return file; }
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return view(a) < view(b);
  }
};
using FileSet = std::set<EvidenceFile, EvidenceFileOrder>;
// Stage name to its 0-based position in the report's stage order.
using StagePositions = std::map<std::string, std::size_t, std::less<>>;

// Fails on the first id the report does not declare.
Result<ChangeContract> compile_change_contract(const TraceReport& report,
                                               const std::vector<std::string>& ids);

StagePositions stage_positions(const std::vector<std::string>& stage_order);
// One per required stage of each target, the stages of a target in stage order.
std::vector<Obligation> contract_obligations(const std::vector<RequirementReport>& targets,
                                             const StagePositions& positions);
// Every file that holds evidence of a target.
FileSet target_files(const std::vector<RequirementReport>& targets);
// The other requirements with evidence in `files`, in report order.
std::vector<RelatedRequirement> related_requirements(const TraceReport& report,
                                                     const IdSet& target_ids,
                                                     const FileSet& files);
// One entry per file of `files`, with every tag the report holds in it.
std::vector<ContextFile> context_files(const TraceReport& report, const FileSet& files,
                                       const StagePositions& positions);
// Parse, scan and undeclared-id findings, and the missing stages of the
// targets, in contract order.
std::vector<Finding> contract_findings(const TraceReport& report, const IdSet& target_ids);

// By line, requirement id, then stage position.
bool compare_context_tags(const ContextTag& a, const ContextTag& b,
                          const StagePositions& positions);
// By code, path (then name on disk), line, requirement id, then stage.
bool compare_contract_findings(const Finding& a, const Finding& b);

// The obligations not yet satisfied.
std::size_t unsatisfied_count(const ChangeContract& contract);

}  // namespace quorvane
