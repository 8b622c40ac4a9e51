/*
 * Checks how compile_change_contract turns a report and a list of requested requirement ids into a
 * contract. The contract holds targets, per-stage obligations, related requirements that share
 * files, context files with per-line tags, and filtered, sorted findings. report_of and
 * builtin_row build the input report, and compiled is used where compilation must succeed. The
 * helpers flatten contract fields into strings or vectors, so each expectation checks content and
 * order in one comparison.
 */
#include "trace/change_contract.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using namespace testing::contract_builders;

// Copies target ids in contract order, so a comparison also checks ordering.
std::vector<std::string> target_ids(const ChangeContract& contract) {
  std::vector<std::string> ids;
  for (const auto& target : contract.targets) ids.push_back(target.id);
  return ids;
}

// Encodes each obligation as "id/stage/ok" or "id/stage/missing", for example "REQ-A/doc/ok".
// Nothing is de-duplicated, so repeated obligations stay visible.
std::vector<std::string> obligation_keys(const ChangeContract& contract) {
  std::vector<std::string> keys;
  for (const auto& o : contract.obligations) {
    keys.push_back(o.requirement_id + "/" + o.stage + (o.satisfied ? "/ok" : "/missing"));
  }
  return keys;
}

TEST(ChangeContract, TargetsFollowReportOrderAndMergeDuplicates) {
  auto report = report_of({builtin_row("REQ-A", {}), builtin_row("REQ-B", {}), builtin_row("REQ-C", {})});
  // The ids are requested as B, A, B, but the result is A, B. Report order beats argument order,
  // and the repeated REQ-B yields one target.
  auto contract = compiled(report, {"REQ-B", "REQ-A", "REQ-B"});
  EXPECT_EQ(target_ids(contract), (std::vector<std::string>{"REQ-A", "REQ-B"}));
}

// Each case needs exactly the named id in the message. With both "REQ-Z" and "REQ-C" undeclared,
// "REQ-C" is reported because 'C' sorts before 'Z', not because of its position. The last two
// cases show that lookup neither folds case nor trims spaces.
TEST(ChangeContract, UndeclaredIdErrorNamesTheFirstInByteOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> ids;
    const char* missing;
  };
  const Case cases[] = {
      {"later on the command line", {"REQ-Z", "REQ-C"}, "REQ-C"},
      {"mixed with a declared id", {"REQ-A", "REQ-Q"}, "REQ-Q"},
      {"case differs", {"req-a"}, "req-a"},
      {"not trimmed", {" REQ-A"}, " REQ-A"},
  };
  auto report = report_of({builtin_row("REQ-A", {})});
  for (const auto& c : cases) {
    // This calls compile_change_contract directly rather than compiled, because failure is the
    // expected result here.
    auto contract = compile_change_contract(report, c.ids);
    ASSERT_FALSE(contract.ok()) << c.name;
    EXPECT_EQ(contract.error(), std::string("change compile error: requirement '") + c.missing +
                                    "' is not declared in the manifest")
        << c.name;
  }
}

TEST(ChangeContract, ObligationsFollowStageOrderAndKeepDuplicates) {
  auto report = report_of({
      builtin_row("REQ-A", {"unit", "doc", "unit"}, {{"doc", {FileEvidence{"a.md", 3}}}}),
      builtin_row("REQ-B", {}),
      builtin_row("REQ-C", {"impl"}, {{"impl", {SignoffEvidence{"https://x/1"}}}}),
  });
  // REQ-A comes first despite being requested last. Its stages come out as doc before the two unit
  // entries, and the duplicate unit is kept. REQ-B requires no stage, so it contributes nothing.
  // Only doc has evidence, so it alone is "ok".
  auto contract = compiled(report, {"REQ-C", "REQ-B", "REQ-A"});
  EXPECT_EQ(obligation_keys(contract),
            (std::vector<std::string>{"REQ-A/doc/ok", "REQ-A/unit/missing",
                                      "REQ-A/unit/missing", "REQ-C/impl/ok"}));
  // Index 3 is REQ-C/impl. Its sign-off evidence is carried onto the obligation unchanged.
  EXPECT_EQ(contract.obligations[3].evidence,
            (std::vector<Evidence>{SignoffEvidence{"https://x/1"}}));
  // The two missing REQ-A/unit obligations are counted separately, giving 2.
  EXPECT_EQ(unsatisfied_count(contract), 2u);
  // The sign-off adds no file; only REQ-A's doc tag does.
  ASSERT_EQ(contract.context_files.size(), 1u);
  EXPECT_EQ(contract.context_files[0].path, "a.md");
}

// The declared order is zeta, int, doc, but the result is doc, int, then zeta last. zeta stays
// "missing" because its evidence entry is an empty list.
TEST(ChangeContract, UnknownStageSortsLast) {
  auto report = report_of({builtin_row("REQ-A", {"zeta", "int", "doc"},
                               {{"zeta", {}}})});
  auto contract = compiled(report, {"REQ-A"});
  EXPECT_EQ(obligation_keys(contract),
            (std::vector<std::string>{"REQ-A/doc/missing", "REQ-A/int/missing",
                                      "REQ-A/zeta/missing"}));
}

TEST(ChangeContract, TargetFilesRelatedAndContextTags) {
  auto report = report_of({
      builtin_row("REQ-A", {"impl"},
          {{"impl", {FileEvidence{"src/b.rs", 5}}}, {"int", {FileEvidence{"tests/t.rs", 9}}}}),
      builtin_row("REQ-B", {"unit"}, {{"unit", {FileEvidence{"src/b.rs", 5}}}}),
      builtin_row("REQ-C", {"doc"},
          {{"doc", {FileEvidence{"src/b.rs", 2}, FileEvidence{"docs/x.md", 1}}},
           {"unit", {FileEvidence{"tests/t.rs", 1}, FileEvidence{"src/b.rs", 7}}}},
          "Related title"),
      builtin_row("REQ-D", {"doc"}, {{"doc", {FileEvidence{"docs/x.md", 4}}}}),
  });
  auto contract = compiled(report, {"REQ-B", "REQ-A"});

  ASSERT_EQ(contract.related.size(), 1u);
  // REQ-C touches both target files, so it is related. REQ-D touches only docs/x.md, which no
  // target uses, so it is left out.
  EXPECT_EQ(contract.related[0].id, "REQ-C");
  EXPECT_EQ(contract.related[0].title, "Related title");
  EXPECT_EQ(contract.related[0].shared_files,
            (std::vector<std::string>{"src/b.rs", "tests/t.rs"}));

  ASSERT_EQ(contract.context_files.size(), 2u);
  // Only files that targets touch become context files, so docs/x.md is absent even though REQ-C
  // tags it.
  EXPECT_EQ(contract.context_files[0].path, "src/b.rs");
  EXPECT_EQ(contract.context_files[1].path, "tests/t.rs");
  std::vector<std::string> tags;
  for (const auto& tag : contract.context_files[0].tags) {
    tags.push_back(fmt::format("{} {} {}", tag.line, tag.requirement_id, tag.stage));
    EXPECT_FALSE(tag.enclosing_symbol);
  }
  EXPECT_EQ(tags, (std::vector<std::string>{"2 REQ-C doc", "5 REQ-A impl", "5 REQ-B unit",
                                            "7 REQ-C unit"}));
  // Compiling alone leaves enclosing_symbol and resolution empty.
  EXPECT_FALSE(contract.context_files[0].resolution);
}

TEST(ChangeContract, ContextTagsOnOneLineSortByStagePosition) {
  auto report = report_of({builtin_row("REQ-A", {},
                               {{"unit", {FileEvidence{"f.rs", 3}}},
                                {"doc", {FileEvidence{"f.rs", 3}}},
                                {"int", {FileEvidence{"f.rs", 3}}}})});
  auto contract = compiled(report, {"REQ-A"});
  ASSERT_EQ(contract.context_files.size(), 1u);
  std::vector<std::string> stages;
  for (const auto& tag : contract.context_files[0].tags) stages.push_back(tag.stage);
  // The evidence was inserted as unit, doc, int, and alphabetical order would be doc, int, unit.
  // The result doc, unit, int therefore follows stage position.
  EXPECT_EQ(stages, (std::vector<std::string>{"doc", "unit", "int"}));
}

TEST(ChangeContract, TargetsWithoutFileEvidenceHaveNoContext) {
  // REQ-A has a stage but no file evidence. REQ-B's file is never reached because REQ-B is not a
  // target.
  auto report = report_of({builtin_row("REQ-A", {"doc"}), builtin_row("REQ-B", {}, {{"doc", {FileEvidence{"x", 1}}}})});
  auto contract = compiled(report, {"REQ-A"});
  EXPECT_TRUE(contract.related.empty());
  EXPECT_TRUE(contract.context_files.empty());
}

TEST(ChangeContract, FindingsAreFilteredAndSortedByPathBeforeId) {
  using namespace finding_code;
  auto report = report_of(
      {builtin_row("REQ-A", {}), builtin_row("REQ-B", {})},
      {
          finding(kMisplacedTag, "REQ-A", "a.rs", 1),
          finding(kMissingStage, "REQ-B", std::nullopt, std::nullopt, "doc"),
          finding(kUndeclaredId, "REQ-Z", "z.rs", 2),
          finding(kUndeclaredId, "REQ-Y", "z.rs", 10),
          finding(kUndeclaredId, "REQ-X", "b.rs", 30),
          finding(kScanError, std::nullopt, "gone.rs"),
          finding(kParseError, std::nullopt, "p.rs", 4),
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "unit"),
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "doc"),
          finding(kMissingStage, std::nullopt, std::nullopt, std::nullopt, "doc"),
      });
  // Seven of the ten findings survive. No misplaced_tag entry and no REQ-B missing_stage appear,
  // and only one "missing_stage - - doc" remains. They are ordered by code, then path, then
  // numeric line. For example, z.rs 2 precedes z.rs 10, and REQ-Z at z.rs precedes REQ-Y, so path
  // outranks id.
  auto contract = compiled(report, {"REQ-A"});
  std::vector<std::string> keys;
  for (const auto& f : contract.findings) {
    // "-" stands for an absent path, line or stage, so path-less findings are still comparable.
    keys.push_back(fmt::format("{} {} {} {}", f.code, f.path.value_or("-"),
                               f.line ? std::to_string(*f.line) : "-", f.stage.value_or("-")));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "missing_stage - - doc",
                      "missing_stage - - unit",
                      "parse_error p.rs 4 -",
                      "scan_error gone.rs - -",
                      "undeclared_id b.rs 30 -",
                      "undeclared_id z.rs 2 -",
                      "undeclared_id z.rs 10 -",
                  }));
}


}  // namespace
}  // namespace quorvane
