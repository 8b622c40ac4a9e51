// The manifest model: requirement vocabulary, the validated `Manifest` and its loader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "languages/languages.h"
#include "platform/result.h"

namespace quorvane {

enum class Priority : std::uint8_t { Could = 0, Should = 1, Must = 2 };

std::optional<Priority> parse_priority(std::string_view text);
std::string_view priority_as_str(Priority priority);

inline constexpr std::string_view BUILTIN_STAGES[] = {"doc", "impl", "unit", "int"};
inline constexpr std::string_view DEFAULT_REQUIRED_STAGES[] = {"doc", "impl", "unit"};

bool is_lower_name_char(char32_t c);
bool is_upper_name_char(char32_t c);
bool is_lower_name(std::string_view text);
bool is_upper_name(std::string_view text);

struct Requirement {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> req_type;
  std::vector<std::string> required_stages;
  Priority priority = Priority::Must;
};

struct TypeDef {
  std::string name;
  std::optional<std::string> description;
};

struct StageDef {
  std::string name;
  std::optional<std::string> description;
};

struct Signoff {
  std::string requirement;
  std::string stage;
  std::string url;
};

struct Group {
  std::string name;
  std::vector<std::string> requirements;
};

enum class Enforce : std::uint8_t { On = 0, Off = 1 };
enum class ModuleBanner : std::uint8_t { Reject = 0, Accept = 1 };

struct PlacementPolicy {
  Enforce enforce = Enforce::On;
  ModuleBanner module_banner = ModuleBanner::Reject;
};

PlacementPolicy default_placement_policy();

enum class GitStrategy : std::uint8_t { Auto = 0, Off = 1 };

using StageSet = std::set<std::string, std::less<>>;
// Requirement ids, looked up by any string view.
using IdSet = std::set<std::string, std::less<>>;

StageSet known_stage_set(const std::vector<StageDef>& custom_stages);

struct Manifest {
  std::vector<std::string> roots;
  std::vector<std::string> exclude;
  ExtensionMap extensions;
  GitStrategy git = GitStrategy::Auto;
  std::vector<Requirement> requirements;
  std::vector<TypeDef> types;
  std::vector<StageDef> stages;
  std::vector<Signoff> signoffs;
  std::vector<Group> groups;
  PlacementPolicy placement;

  StageSet known_stages() const;
  std::vector<std::string> stage_order() const;
};

inline constexpr std::string_view MANIFEST_FILE_NAME = "quorvane.toml";

// Reads and validates `quorvane.toml` in the repository root. The first check
// that fails ends the load with one message that begins "manifest_error: ".
Result<Manifest> load_manifest(const std::filesystem::path& root);

}  // namespace quorvane
