// The manifest model: the validated `Manifest`, its records and its loader.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages/languages.h"
#include "manifest/vocabulary.h"
#include "platform/result.h"

namespace quorvane {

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

enum class Enforce : std::uint8_t { On = 0, Off = 1 };
enum class ModuleBanner : std::uint8_t { Reject = 0, Accept = 1 };

struct PlacementPolicy {
  Enforce enforce = Enforce::On;
  ModuleBanner module_banner = ModuleBanner::Reject;
};

// Enforced, module banners rejected: the policy when the manifest has none.
PlacementPolicy default_placement_policy();

enum class GitStrategy : std::uint8_t { Auto = 0, Off = 1 };

// The built-in stages and the manifest's own.
StageSet known_stage_set(const std::vector<StageDef>& custom_stages);

struct Manifest {
  // In manifest order, repeats kept, each in its normal form: a path below
  // the repository root without "." or ".." components or a trailing "/",
  // or "." for the repository root itself.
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
  // The built-in stages in their order, then the custom ones by name.
  std::vector<std::string> stage_order() const;
};

inline constexpr std::string_view MANIFEST_FILE_NAME = "quorvane.toml";

// Reads and validates `quorvane.toml` in the repository root. The first check
// that fails ends the load with one message that begins "manifest_error: ".
Result<Manifest> load_manifest(const std::filesystem::path& root);

}  // namespace quorvane
