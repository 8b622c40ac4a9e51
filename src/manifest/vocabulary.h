// The requirement vocabulary that the manifest, the trace report and the lint
// share: priorities, stage names, the shapes of names, and groups.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

enum class Priority : std::uint8_t { Could = 0, Should = 1, Must = 2 };

// "could", "should" or "must"; anything else gives none.
std::optional<Priority> parse_priority(std::string_view text);
std::string_view priority_as_str(Priority priority);

inline constexpr std::string_view BUILTIN_STAGES[] = {"doc", "impl", "unit", "int"};
inline constexpr std::string_view DEFAULT_REQUIRED_STAGES[] = {"doc", "impl", "unit"};

// Lower names ([a-z][a-z0-9_-]*) name stages and groups, upper names
// ([A-Z][A-Z0-9_-]*) requirement types; a name is tested per character.
bool is_lower_name_char(char32_t c);
bool is_upper_name_char(char32_t c);
bool is_lower_name(std::string_view text);
bool is_upper_name(std::string_view text);

using StageSet = std::set<std::string, std::less<>>;
// Requirement ids, looked up by any string view.
using IdSet = std::set<std::string, std::less<>>;

struct Group {
  std::string name;
  std::vector<std::string> requirements;
};

}  // namespace quorvane
