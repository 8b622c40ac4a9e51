/*
 * Tests the selection helpers that the list command composes. validate_missing and validate_types
 * check filter values, resolve_selection checks groups and then ids, and the matchers decide which
 * rows pass. sort_rows orders those rows, and select_findings keeps the findings for them.
 * sample() builds one five-requirement report shared by every case. list_rows chains the helpers
 * in that order and returns the first error, or the shown row ids and findings.
 */
#include "commands/selection.h"

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using testing::finding;
using testing::kBuiltinStages;
using testing::make_row;

// Evidence that makes each of `stages` complete.
testing::StageEvidence complete(const std::vector<std::string>& stages) {
  testing::StageEvidence evidence;
  // Any single file evidence entry is enough to mark a stage complete.
  for (const std::string& stage : stages) evidence[stage] = {FileEvidence{"f", 1}};
  return evidence;
}

TraceReport sample() {
  TraceReport report;
  // Only four stages, with no perf, which is why the --missing message below lists "doc, impl,
  // unit, int".
  report.stage_order = {"doc", "impl", "unit", "int"};
  // REQ-A is untyped. The types "A", "A_B" and "B" exercise byte-wise ordering, and REQ-C lacks
  // int while REQ-E has its doc.
  report.requirements = {
      make_row("REQ-A", std::nullopt, std::nullopt, {"unit"}, {}, kBuiltinStages),
      make_row("REQ-B", "B", std::nullopt, {"doc"}, {}, kBuiltinStages),
      make_row("REQ-C", "A_B", std::nullopt, {"unit", "int"}, complete({"unit"}), kBuiltinStages),
      make_row("REQ-D", "A", std::nullopt, {}, {}, kBuiltinStages),
      make_row("REQ-E", "A", std::nullopt, {"doc"}, complete({"doc"}), kBuiltinStages),
  };
  // "core" names REQ-B twice, and "empty" names no requirement.
  report.groups = {{"core", {"REQ-B", "REQ-A", "REQ-B"}}, {"empty", {}}};
  using namespace finding_code;
  // One finding per code; the parse error carries no requirement id.
  report.findings = {finding(kMisplacedTag, "REQ-E"), finding(kMissingStage, "REQ-A"),
                     finding(kMissingStage, "REQ-B"), finding(kMissingStage, "REQ-C"),
                     finding(kParseError, std::nullopt), finding(kUndeclaredId, "REQ-Z")};
  return report;
}

using Values = std::vector<std::string>;

// Holds shown row ids and findings written as "code:id", with "-" when a finding has no id.
struct Shown {
  std::vector<std::string> rows;
  std::vector<std::string> findings;
};

// The list pipeline: validate, filter, sort, keep findings.
Result<Shown> list_rows(const TraceReport& report, const Values& missing, const Values& types,
                        const Values& groups, const Values& ids) {
  if (Status s = validate_missing(report, missing); !s) return Error{s.error()};
  if (Status s = validate_types(report, types); !s) return Error{s.error()};
  Result<Selection> selection = resolve_selection(report, groups, ids);
  if (!selection) return Error{selection.error()};
  RowRefs rows;
  for (const RequirementReport& r : report.requirements) {
    if (matches_missing(r, missing) && matches_type(r, types) && matches_selection(r, *selection)) {
      rows.push_back(&r);
    }
  }
  sort_rows(rows);
  Shown shown;
  for (const RequirementReport* r : rows) shown.rows.push_back(r->id);
  // Findings are chosen against the ids of the rows that survived every filter.
  for (const Finding* f : select_findings(report, selected_ids(rows))) {
    shown.findings.push_back(std::string(f->code) + ":" + f->requirement_id.value_or("-"));
  }
  return shown;
}

TEST(Selection, FilterValidationMessagesInCheckOrder) {
  struct Case {
    const char* name;
    Values missing, types, groups, ids;
    std::string message;
  };
  // REQ-Z is rejected as an id even though a finding references it.
  const Case cases[] = {
      {"stage compared case-sensitively", {"unit", "DOC"}, {"NOPE"}, {}, {},
       "invalid argument: --missing expects one of doc, impl, unit, int (got 'DOC')"},
      {"type no requirement carries", {}, {"A", "API"}, {"nosuch"}, {},
       "invalid argument: --type expects a declared requirement type (got 'API')"},
      {"groups before ids", {}, {}, {"core", "nosuch"}, {"REQ-NONE"},
       "invalid argument: --group expects a group declared in the manifest (got 'nosuch')"},
      {"empty id piece", {}, {}, {}, {"REQ-A", "", "REQ-B"},
       "invalid argument: --ids expects declared requirement ids (got '')"},
      {"undeclared id", {}, {}, {}, {"REQ-Z"},
       "invalid argument: --ids expects declared requirement ids (got 'REQ-Z')"},
  };
  TraceReport report = sample();
  for (const Case& c : cases) {
    Result<Shown> shown = list_rows(report, c.missing, c.types, c.groups, c.ids);
    ASSERT_FALSE(shown) << c.name;
    EXPECT_EQ(shown.error(), c.message) << c.name;
  }
}

TEST(Selection, RowsAndFindingsShownPerFilter) {
  struct Case {
    const char* name;
    Values missing, types, groups, ids;
    std::vector<std::string> rows;
    std::vector<std::string> missing_stage_ids;
  };
  // "A" < "A_B" < "B" byte-wise, so the untyped REQ-A comes first, then D and E, then C, then B.
  // Missing stages are A's unit, B's doc and C's int. REQ-C's unit is complete, so only int makes
  // it match. In the last case, missing doc keeps B, type B keeps B, and core keeps B and A, so
  // only REQ-B passes all three.
  const Case cases[] = {
      {"no filters: untyped first, then types byte-wise", {}, {}, {}, {},
       {"REQ-A", "REQ-D", "REQ-E", "REQ-C", "REQ-B"}, {"REQ-A", "REQ-B", "REQ-C"}},
      {"missing unit: only rows requiring unit and lacking it", {"unit"}, {}, {}, {},
       {"REQ-A"}, {"REQ-A"}},
      {"missing values combine by or", {"unit", "int"}, {}, {}, {}, {"REQ-A", "REQ-C"},
       {"REQ-A", "REQ-C"}},
      {"type values combine by or, untyped never matches", {}, {"B", "A"}, {}, {},
       {"REQ-D", "REQ-E", "REQ-B"}, {"REQ-B"}},
      {"group and ids union, repeats held once", {}, {}, {"core"}, {"REQ-A", "REQ-D", "REQ-D"},
       {"REQ-A", "REQ-D", "REQ-B"}, {"REQ-A", "REQ-B"}},
      {"empty group shows no row", {}, {}, {"empty"}, {}, {}, {}},
      {"filters combine by and", {"doc"}, {"B"}, {"core"}, {}, {"REQ-B"}, {"REQ-B"}},
  };
  TraceReport report = sample();
  for (const Case& c : cases) {
    Result<Shown> shown = list_rows(report, c.missing, c.types, c.groups, c.ids);
    ASSERT_TRUE(shown) << c.name << ": " << shown.error();
    EXPECT_EQ(shown->rows, c.rows) << c.name;
    // Whatever the filters, the misplaced tag, the parse error and the
    // undeclared id stay; missing stages follow the shown rows.
    std::vector<std::string> expected = {"misplaced_tag:REQ-E"};
    for (const std::string& id : c.missing_stage_ids) expected.push_back("missing_stage:" + id);
    expected.push_back("parse_error:-");
    expected.push_back("undeclared_id:REQ-Z");
    EXPECT_EQ(shown->findings, expected) << c.name;
  }
}

TEST(Selection, AbsentOnlyWithoutGroupAndIds) {
  TraceReport report = sample();
  // With neither groups nor ids, the Selection holds no value and build_json_filter gives no
  // filter. That is what leaves the "filter" key out of the JSON.
  Result<Selection> none = resolve_selection(report, {}, {});
  ASSERT_TRUE(none);
  EXPECT_FALSE(none->has_value());
  EXPECT_FALSE(build_json_filter(*none, {}, {}).has_value());

  // A named group with no members gives a present but empty selection. It matches nothing, unlike
  // an absent selection, which matches everything.
  Result<Selection> empty = resolve_selection(report, {"empty"}, {});
  ASSERT_TRUE(empty && empty->has_value());
  EXPECT_TRUE((*empty)->empty());
}

TEST(Selection, JsonFilterKeepsValuesAsGivenAndSortsEffectiveIds) {
  TraceReport report = sample();
  Values groups = {"core", "core"};
  Values ids = {"REQ-E", "REQ-A", "REQ-E"};
  Result<Selection> selection = resolve_selection(report, groups, ids);
  ASSERT_TRUE(selection);
  std::optional<JsonFilter> filter = build_json_filter(*selection, groups, ids);
  ASSERT_TRUE(filter);
  EXPECT_EQ(filter->groups, groups);
  EXPECT_EQ(filter->ids, ids);
  // Group core adds REQ-B to the given ids. The result is deduplicated and sorted, while groups
  // and ids above keep their repeats.
  EXPECT_EQ(filter->effective_ids, (Values{"REQ-A", "REQ-B", "REQ-E"}));
}

}  // namespace
}  // namespace quorvane
