/*
 * Dumps with two-space indentation, keeps non-ASCII as UTF-8, and replaces invalid bytes.
 */
#include "json_text.h"

namespace quorvane {

std::string to_json_text(const Json& document) {
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace quorvane
