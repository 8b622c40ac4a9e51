/*
 * Checks the report's filter arguments and applies them row by row. validate_missing and
 * validate_types reject unknown stages and types. resolve_selection unions the requirements of the
 * named groups with the explicit ids. The matches_ predicates each pass every row when their
 * filter is empty. sort_rows orders the kept rows, and selected_ids and select_findings carry the
 * kept ids over to the findings.
 */
#include "selection.h"

#include <algorithm>
#include <tuple>

#include <fmt/format.h>
#include <fmt/ranges.h>

namespace quorvane {
namespace {

bool contains(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool has_row(const TraceReport& report, std::string_view id) {
  return std::any_of(report.requirements.begin(), report.requirements.end(),
                     [&](const RequirementReport& row) { return row.id == id; });
}

bool has_type(const TraceReport& report, std::string_view type) {
  return std::any_of(report.requirements.begin(), report.requirements.end(),
                     [&](const RequirementReport& row) { return row.req_type == type; });
}

const Group* find_group(const TraceReport& report, std::string_view name) {
  auto group = std::find_if(report.groups.begin(), report.groups.end(),
                            [&](const Group& g) { return g.name == name; });
  return group == report.groups.end() ? nullptr : &*group;
}

}  // namespace

Status validate_missing(const TraceReport& report, const std::vector<std::string>& missing) {
  for (const std::string& stage : missing) {
    // Fails on the first unknown stage, and the message lists the whole stage order.
    if (!contains(report.stage_order, stage)) {
      return Error{fmt::format("invalid argument: --missing expects one of {} (got '{}')",
                               fmt::join(report.stage_order, ", "), stage)};
    }
  }
  return ok_status();
}

Status validate_types(const TraceReport& report, const std::vector<std::string>& types) {
  for (const std::string& type : types) {
    // A type counts as known only if some requirement row carries it.
    if (!has_type(report, type)) {
      return Error{fmt::format(
          "invalid argument: --type expects a declared requirement type (got '{}')", type)};
    }
  }
  return ok_status();
}

Result<Selection> resolve_selection(const TraceReport& report,
                                    const std::vector<std::string>& groups,
                                    const std::vector<std::string>& ids) {
  // No groups and no ids give an empty Selection, which matches_selection treats as every row. A
  // group with no requirements instead gives an empty set, which matches no row.
  if (groups.empty() && ids.empty()) return Selection{};
  IdSet selection;
  for (const std::string& name : groups) {
    const Group* group = find_group(report, name);
    if (!group) {
      return Error{fmt::format(
          "invalid argument: --group expects a group declared in the manifest (got '{}')", name)};
    }
    // Groups and ids may overlap; the set keeps each id once.
    selection.insert(group->requirements.begin(), group->requirements.end());
  }
  for (const std::string& id : ids) {
    if (!has_row(report, id)) {
      return Error{fmt::format(
          "invalid argument: --ids expects declared requirement ids (got '{}')", id)};
    }
    selection.insert(id);
  }
  return Selection{std::move(selection)};
}

bool matches_missing(const RequirementReport& row, const std::vector<std::string>& missing) {
  if (missing.empty()) return true;
  return std::any_of(missing.begin(), missing.end(), [&](const std::string& stage) {
    // A stage the row does not require never matches, and neither does a required stage with no
    // status entry. The row passes if any listed stage is both required and incomplete.
    if (!contains(row.required_stages, stage)) return false;
    auto status = row.stages.find(stage);
    return status != row.stages.end() && !status->second.complete;
  });
}

bool matches_type(const RequirementReport& row, const std::vector<std::string>& types) {
  if (types.empty()) return true;
  // A row without a type matches only when no types are given.
  return row.req_type && contains(types, *row.req_type);
}

bool matches_selection(const RequirementReport& row, const Selection& selection) {
  return !selection || selection->contains(row.id);
}

// Rows with no type sort first, as if their type were empty, then rows sort by type and id; ties
// keep their prior order. For (no type, REQ-2) and (func, REQ-1), REQ-2 comes first.
void sort_rows(RowRefs& rows) {
  std::stable_sort(rows.begin(), rows.end(),
                   [](const RequirementReport* a, const RequirementReport* b) {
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
    // Findings without a requirement id, undeclared-id findings and misplaced-tag findings are
    // kept whatever the selection. All other findings are kept only when their id belongs to a
    // kept row.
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
  // No selection means no filter entry at all.
  if (!selection) return std::nullopt;
  // A std::set already iterates in byte order, which is the order the filter shows.
  return JsonFilter{groups, ids, std::vector<std::string>(selection->begin(), selection->end())};
}

}  // namespace quorvane
