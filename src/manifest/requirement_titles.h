// The title of each requirement of a manifest, read from any version of
// quorvane.toml (one at an earlier revision among them) without validating it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/result.h"

namespace quorvane {

using TitleMap = std::unordered_map<std::string, std::optional<std::string>>;

// Id -> title; of two entries with one id the later wins.
Result<TitleMap> parse_requirement_titles(std::string_view manifest_text);

}  // namespace quorvane
