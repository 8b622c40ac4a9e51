#include "report/lint_json_doc.h"

#include "platform/json_text.h"
#include "platform/text_lines.h"
#include "report/exact_size.h"
#include "report/json_views.h"

namespace quorvane {
namespace {

// One finding as a member of the document's "findings" array: its object in
// the JSON text form, every line indented to the depth of the array's items.
void append_json_finding(std::string& out, const Finding& finding, std::string_view message) {
  JsonFinding view = json_finding(finding);
  view.message = message;
  const std::string object = to_json_text(Json(view));
  constexpr std::string_view kIndent = "    ";
  // Line ends inside texts are escaped, so every line end is the layout's.
  for_each_line(object, [&](unsigned number, std::string_view line) {
    if (number > 1) out += '\n';
    out += kIndent;
    out += line;
  });
}

}  // namespace

// Written member by member rather than as one JSON value, which would hold
// every message and then the whole text beside it.
std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt,
                              const DeferredMessage& deferred) {
  const std::string prompt_json = to_json_text(Json(prompt));
  std::string scratch;
  std::string member;  // one finding's object at a time
  return render_at_exact_size([&](auto&& emit) {
    emit("{\n  \"schemaVersion\": 1,\n  \"findings\": [");
    for (std::size_t i = 0; i < findings.size(); ++i) {
      member = i == 0 ? "\n" : ",\n";
      append_json_finding(member, findings[i], message_of(findings[i], deferred, scratch));
      emit(member);
    }
    emit(findings.empty() ? "],\n" : "\n  ],\n");
    emit("  \"agentPrompt\": ");
    emit(prompt_json);
    emit("\n}");
  });
}

}  // namespace quorvane
