// The one JSON text form of every document quorvane writes: two-space
// indentation, members in insertion order, no trailing line end.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace quorvane {

using Json = nlohmann::ordered_json;

// Invalid UTF-8 in a text (a file name, a manifest text) is written as U+FFFD
// rather than ending the run.
std::string to_json_text(const Json& document);

}  // namespace quorvane
