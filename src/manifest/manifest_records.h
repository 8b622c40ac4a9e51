// The raw records of quorvane.toml: the values as the TOML reader decodes
// them, before any check of their content.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <toml++/toml.h>

#include "platform/result.h"

namespace quorvane {

using StringMap = std::map<std::string, std::string, std::less<>>;

struct RawScan {
  std::optional<std::vector<std::string>> roots;
  std::optional<std::vector<std::string>> exclude;
  std::optional<StringMap> extensions;
  std::optional<std::string> git;
  static Result<RawScan> deserialize(const toml::node& node);
};

struct RawPolicy {
  std::optional<std::vector<std::string>> required_stages;
  static Result<RawPolicy> deserialize(const toml::node& node);
};

struct RawRequirement {
  std::string id;
  std::optional<std::string> title;
  std::optional<std::string> req_type;
  std::optional<std::vector<std::string>> required_stages;
  std::optional<std::string> priority;
  static Result<RawRequirement> deserialize(const toml::node& node);
};

struct RawTypeDef {
  std::optional<std::string> description;
  static Result<RawTypeDef> deserialize(const toml::node& node);
};

struct RawStageDef {
  std::optional<std::string> description;
  static Result<RawStageDef> deserialize(const toml::node& node);
};

struct RawSignoff {
  std::string requirement;
  std::string stage;
  std::string url;
  static Result<RawSignoff> deserialize(const toml::node& node);
};

struct RawGroup {
  std::string name;
  std::vector<std::string> requirements;
  static Result<RawGroup> deserialize(const toml::node& node);
};

struct RawPlacement {
  std::optional<std::string> enforce;
  std::optional<std::string> module_banner;
  static Result<RawPlacement> deserialize(const toml::node& node);
};

struct RawManifest {
  std::optional<RawScan> scan;
  std::optional<RawPolicy> policy;
  std::vector<RawRequirement> requirements;
  std::map<std::string, RawTypeDef, std::less<>> types;
  std::map<std::string, RawStageDef, std::less<>> stages;
  std::vector<RawSignoff> signoffs;
  std::vector<RawGroup> groups;
  std::optional<RawPlacement> placement;
  static Result<RawManifest> deserialize(const toml::node& node);
};

// Parses the whole text as TOML and reads the records from its root table.
// A failure's text names the line and column where they are known.
Result<RawManifest> read_raw_manifest(std::string_view text);

}  // namespace quorvane
