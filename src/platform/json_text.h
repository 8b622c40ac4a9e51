// The one JSON text form of every document quorvane writes: two-space
// indentation, members in insertion order, no trailing line end.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quorvane {

using Json = nlohmann::ordered_json;

// Appends a member to a JSON object without looking for an equal key, which
// would walk every member so far: the caller hands each key once, in the
// order the document shows them, and an object may have many thousands.
void append_member(Json& object, std::string key, Json value);

// Sets the member `key` only when `value` holds one: an absent value is left
// out of the object rather than written as null.
template <class T>
void put_optional(Json& object, const char* key, const std::optional<T>& value) {
  if (value) object[key] = *value;
}

// Invalid UTF-8 in a text (a file name, a manifest text) is written as U+FFFD
// rather than ending the run.
std::string to_json_text(const Json& document);

}  // namespace quorvane
