/*
 * Renders the text reports of trace and of a single requirement, plus the finding, evidence and
 * stage-mark pieces that other text reports reuse. A finding head is everything before the message
 * and ends in a spaced dash, so callers append the message right after it. Rows get an [OK] or
 * [--] mark from is_complete, and stages follow the report's stage order.
 */
#include "report/trace_text.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "platform/unicode.h"

namespace quorvane {
namespace {

constexpr std::string_view kOk = "[OK]";
constexpr std::string_view kNotOk = "[--]";

std::string_view mark(bool complete) { return complete ? kOk : kNotOk; }

// Type headings are shown only when at least one row has a type.
bool any_typed(const RowRefs& rows) {
  return std::any_of(rows.begin(), rows.end(),
                     [](const RequirementReport* row) { return row->req_type.has_value(); });
}

// Gives one line per row, plus an indented second line when the row has a title, e.g. "  [--] R-1
// required: [impl, test]  stages: +impl -test".
void append_row(std::string& out, const TraceReport& report, const RequirementReport& row) {
  out += fmt::format("  {} {}  required: [{}]  stages: {}\n", mark(is_complete(row)), row.id,
                     fmt::join(row.required_stages, ", "),
                     format_stage_marks(row, report.stage_order));
  if (row.title) out += fmt::format("       {}\n", *row.title);
}

}  // namespace

// Appends the bracketed severity, the code, and the optional id, criterion, stage and path parts,
// each only when present. A line number appears only together with a path. The head always ends
// with " — ", so the message can follow directly.
void append_finding_head(std::string& out, const Finding& finding) {
  out += '[';
  out += priority_as_str(finding.severity);
  out += "] ";
  out += finding.code;
  if (finding.requirement_id) out += " " + *finding.requirement_id;
  if (finding.criterion) out += " criterion=" + *finding.criterion;
  if (finding.stage) out += " stage=" + *finding.stage;
  if (finding.path) {
    // In two steps: GCC 12 warns, falsely, of overlapping copies (-Wrestrict)
    // in a literal + a temporary string once it inlines them at -O3.
    out += ' ';
    out += one_line(*finding.path);
    if (finding.line) out += fmt::format(":{}", *finding.line);
  }
  out += " \u2014 ";
}

std::string format_finding(const Finding& finding) {
  std::string text;
  append_finding_head(text, finding);
  return text + finding.message;
}

// A file evidence gives "path:line", e.g. "src/a.c:12"; any other evidence gives its sign-off url.
std::string format_evidence(const Evidence& evidence) {
  if (const auto* file = std::get_if<FileEvidence>(&evidence)) {
    return fmt::format("{}:{}", one_line(file->path), file->line);
  }
  return std::get<SignoffEvidence>(evidence).url;
}

// Walks stage_order rather than the row's map, so the marks follow the project's order and a stage
// missing from that order is not shown. "+" marks a complete stage, e.g. "+impl -test".
std::string format_stage_marks(const RequirementReport& row,
                               const std::vector<std::string>& stage_order) {
  std::vector<std::string> marks;
  for (const std::string& stage : stage_order) {
    auto status = row.stages.find(stage);
    if (status == row.stages.end()) continue;
    marks.push_back(fmt::format("{}{}", status->second.complete ? "+" : "-", stage));
  }
  return fmt::format("{}", fmt::join(marks, " "));
}

std::string render_trace_text(const TraceReport& report, const RowRefs& rows,
                              const FindingRefs& findings) {
  // The heading counts come from the whole report, except the finding count, which is the number
  // of findings passed.
  const TraceSummary summary = summarize_trace(report);
  std::string out = fmt::format("{} requirements: {} complete, {} incomplete, {} findings\n",
                                summary.requirement_count, summary.complete_count,
                                summary.incomplete_count, findings.size());

  const bool grouped = any_typed(rows);
  std::optional<std::string_view> last_key;
  // A heading is written whenever a row's type differs from the previous row's, and always for the
  // first row, since last_key starts empty. Rows of one type share a single heading only when they
  // are adjacent.
  for (const RequirementReport* row : rows) {
    if (grouped) {
      std::string_view key = row->req_type ? std::string_view(*row->req_type) : "(untyped)";
      if (key != last_key) {
        out += fmt::format("\n{}:\n", key);
        last_key = key;
      }
    }
    append_row(out, report, *row);
  }

  if (!findings.empty()) {
    out += "\nFindings:\n";
    for (const Finding* finding : findings) out += fmt::format("  {}\n", format_finding(*finding));
  }
  if (report.not_placement_judged > 0) {
    out += fmt::format(
        "\nnote: {} tag-carrying file(s) not placement-judged (no grammar for the language, or "
        "the parse recovered from errors)\n",
        report.not_placement_judged);
  }
  return out;
}

std::string render_requirement_text(const RequirementReport& row, const FindingRefs& findings,
                                    const std::vector<std::string>& stage_order) {
  std::string out = row.id;
  if (row.title) out += fmt::format(" \u2014 {}", *row.title);
  out += "\n";
  out += fmt::format("  required stages: [{}]\n", fmt::join(row.required_stages, ", "));
  // A set, since a project may declare many stages and require them all.
  const std::unordered_set<std::string_view> required(row.required_stages.begin(),
                                                      row.required_stages.end());
  for (const std::string& stage : stage_order) {
    auto status = row.stages.find(stage);
    if (status == row.stages.end()) continue;
    // A stage the row has but does not require is marked "(not required)". Each stage's evidence
    // follows on more deeply indented lines.
    out += fmt::format("  {} {}{}\n", mark(status->second.complete), stage,
                       required.contains(stage) ? "" : " (not required)");
    for (const Evidence& evidence : status->second.evidence) {
      out += fmt::format("        {}\n", format_evidence(evidence));
    }
  }
  if (!findings.empty()) {
    out += "  findings:\n";
    for (const Finding* finding : findings) {
      out += fmt::format("    {}\n", format_finding(*finding));
    }
  }
  return out;
}

}  // namespace quorvane
