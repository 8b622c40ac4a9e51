// How both readers of quorvane.toml (the manifest's and the reader of an
// earlier manifest's titles) parse it and word what they find wrong in it.
#pragma once

#include <string>
#include <string_view>

#include <toml++/toml.h>

#include "platform/result.h"

namespace quorvane {

// Parses the whole text as TOML. A failure's text names the line and column
// where they are known.
Result<toml::table> parse_toml(std::string_view text);

// The message after the node's "line L, column C: ", where the node has one.
Error located(const toml::node& node, std::string_view message);

// "invalid type: <what was found>, expected <expected>", at the node's position.
Error invalid_type(const toml::node& node, std::string_view expected);

// The node's string, or an invalid_type error when it holds anything else.
Result<std::string> read_string(const toml::node& node);

}  // namespace quorvane
