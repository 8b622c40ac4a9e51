/*
 * Writes the lint and review JSON document: the schema version, every finding with its message
 * resolved through message_of, then the agent prompt.
 */
#include "report/lint_json_doc.h"

#include "platform/json_text.h"
#include "report/json_views.h"

namespace quorvane {

std::string render_agent_json(const std::vector<Finding>& findings, std::string_view prompt,
                              const DeferredMessage& deferred) {
  std::string scratch;  // one deferred message at a time
  return render_json_text([&](JsonWriter& json) {
    json.begin_object();
    json.key("schemaVersion");
    json.number(1);
    json.key("findings");
    json.begin_array();
    for (const Finding& finding : findings) {
      JsonFinding view = json_finding(finding);
      // The message may live in `scratch`, so each finding is written before the next call reuses
      // it.
      view.message = message_of(finding, deferred, scratch);
      write_json(json, view);
    }
    json.end_array();
    json.key("agentPrompt");
    json.string(prompt);
    json.end_object();
  });
}

}  // namespace quorvane
