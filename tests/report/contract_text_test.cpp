/*
 * Checks render_contract_text on contracts compiled from reports made with the shared builders.
 * The header counts targets, obligations with the unsatisfied part, related requirements, context
 * files and findings. Each target is then listed with its obligations marked ok or MISSING, the
 * stage name padded and its evidence joined by commas. Sections for related requirements, context
 * files with their tag lines, and findings follow only when they have entries.
 */
#include "report/contract_text.h"

#include <gtest/gtest.h>

#include "support/report_builders.h"

namespace quorvane {
namespace {

using namespace testing::contract_builders;

TEST(ContractText, MinimalContract) {
  // REQ-A requires doc and impl but has evidence only for doc, so impl is the one unsatisfied
  // obligation.
  auto report = report_of({builtin_row("REQ-A", {"doc", "impl"}, {{"doc", {FileEvidence{"a.md", 1}}}}),
                           builtin_row("REQ-B", {})});
  auto contract = compiled(report, {"REQ-A"});
  // With context files cleared, the header counts zero and no context section is printed.
  contract.context_files.clear();
  EXPECT_EQ(render_contract_text(contract),
            "Change Contract: 1 target(s), 2 obligation(s) (1 unsatisfied), 0 related, "
            "0 context file(s), 0 finding(s)\n"
            "\n"
            "Target REQ-A\n"
            "  ok      doc    a.md:1\n"
            "  MISSING impl   \n");
}

TEST(ContractText, EverySection) {
  using namespace finding_code;
  auto report = report_of(
      {
          builtin_row("REQ-A", {"impl", "acceptance"},
              {{"impl", {FileEvidence{"src/a.rs", 10}, SignoffEvidence{"https://s/1"}}},
               {"acceptance", {FileEvidence{"src/a.rs", 2}}}},
              "Log in \xE2\x80\x94 fast"),
          builtin_row("REQ-B", {}, {}, ""),
          builtin_row("REQ-C", {}, {{"doc", {FileEvidence{"src/a.rs", 4}}}}, "Not shown"),
      },
      {
          finding(kMissingStage, "REQ-A", std::nullopt, std::nullopt, "unit", "missing unit"),
          finding(kScanError, std::nullopt, "bad.rs", std::nullopt, std::nullopt, "unreadable"),
          finding(kUndeclaredId, "REQ-Q", "src/q.rs", 7, "impl", "not declared"),
      });
  // REQ-A and REQ-B are targets. REQ-C is related because its doc evidence sits in src/a.rs, which
  // REQ-A's evidence also uses.
  auto contract = compiled(report, {"REQ-A", "REQ-B"});
  contract.context_files[0].resolution = "syntactic";
  contract.context_files[0].tags[1].enclosing_symbol = "Widget::draw";
  // "acceptance" is wider than the stage padding, so its evidence follows after one space. REQ-B's
  // empty title still leaves the dash, and REQ-C's title is not printed under Related. Each
  // finding shows path:line and requirement only where set.
  EXPECT_EQ(render_contract_text(contract),
            "Change Contract: 2 target(s), 2 obligation(s) (0 unsatisfied), 1 related, "
            "1 context file(s), 3 finding(s)\n"
            "\n"
            "Target REQ-A \xE2\x80\x94 Log in \xE2\x80\x94 fast\n"
            "  ok      impl   src/a.rs:10, https://s/1\n"
            "  ok      acceptance src/a.rs:2\n"
            "\n"
            "Target REQ-B \xE2\x80\x94 \n"
            "\n"
            "Related (share evidence files with a target):\n"
            "  REQ-C via src/a.rs\n"
            "\n"
            "Context files:\n"
            "  src/a.rs\n"
            "    line 2: [acceptance->REQ-A]\n"
            "    line 4: [doc->REQ-C] in Widget::draw\n"
            "    line 10: [impl->REQ-A]\n"
            "\n"
            "Findings:\n"
            "  missing_stage REQ-A \xE2\x80\x94 missing unit\n"
            "  scan_error bad.rs \xE2\x80\x94 unreadable\n"
            "  undeclared_id src/q.rs:7 REQ-Q \xE2\x80\x94 not declared\n");
}

}  // namespace
}  // namespace quorvane
