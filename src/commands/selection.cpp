/*
 * Checks the filter options of list and check against a trace report, then applies them to the
 * report's rows and findings. The validators and resolve_selection fail on the first value the
 * report does not know. The matches_ predicates test one row each, and sort_rows orders the rows
 * that pass. selected_ids collects those rows' ids for select_findings, and build_json_filter
 * records the options for the JSON document. The string_view sets built here point into the
 * report, so they must not outlive it.
 */
#include "commands/selection.h"

#include <algorithm>
#include <tuple>
#include <unordered_map>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace quorvane {
namespace {

std::unordered_set<std::string_view> row_ids(const TraceReport& report) {
  std::unordered_set<std::string_view> ids;
  ids.reserve(report.requirements.size());
  for (const RequirementReport& row : report.requirements) ids.insert(row.id);
  return ids;
}

// A type counts as known only when some row carries it, so validate_types rejects a type that no
// row uses.
std::unordered_set<std::string_view> row_types(const TraceReport& report) {
  std::unordered_set<std::string_view> types;
  for (const RequirementReport& row : report.requirements) {
    if (row.req_type) types.insert(*row.req_type);
  }
  return types;
}

// The first group of each name, as the manifest lists them.
std::unordered_map<std::string_view, const Group*> groups_by_name(const TraceReport& report) {
  std::unordered_map<std::string_view, const Group*> groups;
  // try_emplace keeps the first group of a repeated name, so a later group with that name is never
  // reachable by --group.
  for (const Group& group : report.groups) groups.try_emplace(group.name, &group);
  return groups;
}

}  // namespace

// The views point into the caller's strings, so that vector must outlive this object and stay
// unchanged while it is in use.
OptionValues::OptionValues(const std::vector<std::string>& values)
    : values_(values.begin(), values.end()) {}

Status validate_missing(const TraceReport& report, const std::vector<std::string>& missing) {
  if (missing.empty()) return ok_status();
  // The set serves only for lookups; the error message lists the stages from stage_order, in the
  // report's own order.
  const std::unordered_set<std::string_view> stages(report.stage_order.begin(),
                                                    report.stage_order.end());
  for (const std::string& stage : missing) {
    if (!stages.contains(stage)) {
      return Error{fmt::format("invalid argument: --missing expects one of {} (got '{}')",
                               fmt::join(report.stage_order, ", "), stage)};
    }
  }
  return ok_status();
}

Status validate_types(const TraceReport& report, const std::vector<std::string>& types) {
  if (types.empty()) return ok_status();
  const auto used = row_types(report);
  for (const std::string& type : types) {
    if (!used.contains(type)) {
      return Error{fmt::format(
          "invalid argument: --type expects a declared requirement type (got '{}')", type)};
    }
  }
  return ok_status();
}

Result<Selection> resolve_selection(const TraceReport& report,
                                    const std::vector<std::string>& groups,
                                    const std::vector<std::string>& ids) {
  // No selection at all means every row passes, which differs from a present but empty selection,
  // where none does.
  if (groups.empty() && ids.empty()) return Selection{};
  IdSet selection;
  if (!groups.empty()) {
    const auto declared = groups_by_name(report);
    std::unordered_set<std::string_view> added;  // a group named again adds nothing new
    for (const std::string& name : groups) {
      const auto group = declared.find(name);
      if (group == declared.end()) {
        return Error{fmt::format(
            "invalid argument: --group expects a group declared in the manifest (got '{}')",
            name)};
      }
      // A repeated name is checked before it is skipped, so an unknown name still fails even after
      // a duplicate.
      if (!added.insert(name).second) continue;
      // Group members go in as listed, without checking them against the rows' ids.
      selection.insert(group->second->requirements.begin(), group->second->requirements.end());
    }
  }
  if (!ids.empty()) {
    const auto declared = row_ids(report);
    for (const std::string& id : ids) {
      if (!declared.contains(id)) {
        return Error{fmt::format(
            "invalid argument: --ids expects declared requirement ids (got '{}')", id)};
      }
      // The result is a union: group g with members A and B, plus --ids B C, gives {A, B, C}.
      selection.insert(id);
    }
  }
  return Selection{std::move(selection)};
}

// A row matches when a stage it requires is both asked for and incomplete.
bool matches_missing(const RequirementReport& row, const OptionValues& missing) {
  if (missing.empty()) return true;
  return std::any_of(row.required_stages.begin(), row.required_stages.end(),
                     [&](const std::string& stage) {
                       if (!missing.contains(stage)) return false;
                       auto status = row.stages.find(stage);
                       // A required stage that has no entry in row.stages does not count as
                       // incomplete, so it never matches.
                       return status != row.stages.end() && !status->second.complete;
                     });
}

bool matches_type(const RequirementReport& row, const OptionValues& types) {
  if (types.empty()) return true;
  // An untyped row never matches once any type is asked for.
  return row.req_type && types.contains(*row.req_type);
}

bool matches_selection(const RequirementReport& row, const Selection& selection) {
  return !selection || selection->contains(row.id);
}

void sort_rows(RowRefs& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RequirementReport* a, const RequirementReport* b) {
                     // An untyped row sorts as the empty text, so (untyped, R2) comes before (api,
                     // R1); rows with equal keys keep their order.
                     std::string_view type_a = a->req_type ? *a->req_type : std::string_view();
                     std::string_view type_b = b->req_type ? *b->req_type : std::string_view();
                     return std::tie(type_a, a->id) < std::tie(type_b, b->id);
                   });
}

IdSet selected_ids(const RowRefs& rows) {
  IdSet ids;
  for (const RequirementReport* row : rows) ids.insert(row->id);
  return ids;
}

FindingRefs select_findings(const TraceReport& report, const IdSet& ids) {
  FindingRefs kept;
  for (const Finding& finding : report.findings) {
    // Findings with no requirement, undeclared-id findings and misplaced-tag findings are kept
    // whatever the selection; the rest need their id in `ids`.
    if (!finding.requirement_id || finding.code == finding_code::kUndeclaredId ||
        finding.code == finding_code::kMisplacedTag || ids.contains(*finding.requirement_id)) {
      kept.push_back(&finding);
    }
  }
  return kept;
}

std::optional<JsonFilter> build_json_filter(const Selection& selection,
                                            const std::vector<std::string>& groups,
                                            const std::vector<std::string>& ids) {
  if (!selection) return std::nullopt;
  // A std::set already iterates in byte order, which is the order the filter shows.
  return JsonFilter{groups, ids, std::vector<std::string>(selection->begin(), selection->end())};
}

}  // namespace quorvane
