// The text reports of list, check and trace, and the one-line forms of a
// finding and of an evidence that the agent and contract reports share.
#pragma once

#include <string>
#include <vector>

#include "report/row_refs.h"
#include "trace/trace.h"

namespace quorvane {

// One line, no line end: "[severity] code id criterion=.. stage=.. path:line — message".
std::string format_finding(const Finding& finding);
// Appends the line up to its message: everything through the em dash and its blank.
void append_finding_head(std::string& out, const Finding& finding);
// "path:line" for a tag, the url for a sign-off.
std::string format_evidence(const Evidence& evidence);
// "+stage" or "-stage" for each stage of the row, in `stage_order`, blank-separated.
std::string format_stage_marks(const RequirementReport& row,
                               const std::vector<std::string>& stage_order);

// The coverage table of list and check; the summary counts cover the whole report.
std::string render_trace_text(const TraceReport& report, const RowRefs& rows,
                              const FindingRefs& findings);
// The trace of one requirement: its stages in `stage_order`, their evidence,
// then `findings`.
std::string render_requirement_text(const RequirementReport& row, const FindingRefs& findings,
                                    const std::vector<std::string>& stage_order);

}  // namespace quorvane
