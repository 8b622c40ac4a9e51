/*
 * Loads quorvane.toml from the repository root and turns it into a validated Manifest. The text is
 * first parsed into raw records, then each section is checked in a fixed order. Custom stages and
 * types come first, because the known stage set built from them checks the policy list, the
 * requirements and the signoffs. Requirements fill an id set that signoffs and groups are then
 * checked against. Scan roots are resolved against the canonical repository root and kept in their
 * lexical normal form. The first failing check ends the load with one "manifest_error: " message.
 */
#include "manifest/manifest.h"

#include <algorithm>
#include <array>
#include <system_error>
#include <unordered_set>
#include <utility>

#include <fmt/format.h>

#include "manifest/manifest_records.h"
#include "platform/ascii.h"
#include "platform/canonical_path.h"
#include "platform/glob.h"
#include "platform/os_error.h"
#include "platform/read_file.h"
#include "platform/unicode.h"

namespace quorvane {

// Built-in stages plus each custom stage name, gathered into a set, so a name given twice counts
// once.
StageSet known_stage_set(const std::vector<StageDef>& custom_stages) {
  StageSet stages(std::begin(BUILTIN_STAGES), std::end(BUILTIN_STAGES));
  for (const StageDef& stage : custom_stages) stages.insert(stage.name);
  return stages;
}

PlacementPolicy default_placement_policy() { return PlacementPolicy{}; }

StageSet Manifest::known_stages() const { return known_stage_set(stages); }

// Built-in stages keep their declared order, and the custom names follow sorted by bytes. With
// custom stages "zeta" and "alpha", the result is the built-ins, then "alpha", then "zeta".
std::vector<std::string> Manifest::stage_order() const {
  std::vector<std::string> order(std::begin(BUILTIN_STAGES), std::end(BUILTIN_STAGES));
  std::vector<std::string> custom;
  custom.reserve(stages.size());
  for (const StageDef& stage : stages) custom.push_back(stage.name);
  std::stable_sort(custom.begin(), custom.end());
  order.insert(order.end(), custom.begin(), custom.end());
  return order;
}


// ---- loading and validation ----

namespace {

namespace fs = std::filesystem;

// Names and values from the manifest may hold any character, a line feed
// too; the message stays one line all the same.
Error manifest_error(std::string_view message) {
  // Every validation failure in this file goes through here, so all messages share the prefix and
  // pass through one_line.
  return Error{fmt::format("manifest_error: {}", one_line(message))};
}

// The raw map is visited in byte order of the names, so the result is in that order too. Of
// several bad names, the first in byte order is the one reported. A built-in name is caught as a
// collision before its shape is checked.
Result<std::vector<StageDef>> validate_custom_stages(const std::map<std::string, RawStageDef, std::less<>>& raw) {
  std::vector<StageDef> stages;
  for (const auto& [name, def] : raw) {
    if (std::find(std::begin(BUILTIN_STAGES), std::end(BUILTIN_STAGES), name) != std::end(BUILTIN_STAGES)) {
      return manifest_error(fmt::format("custom stage '{}' collides with a built-in stage", name));
    }
    if (!is_lower_name(name)) {
      return manifest_error(fmt::format("invalid custom stage name '{}' (expected [a-z][a-z0-9_-]*)", name));
    }
    stages.push_back(StageDef{name, def.description});
  }
  return stages;
}

// Names must match the upper-case pattern; descriptions are copied unchecked. Like stages, types
// come out in byte order of their names.
Result<std::vector<TypeDef>> validate_type_defs(const std::map<std::string, RawTypeDef, std::less<>>& raw) {
  std::vector<TypeDef> types;
  for (const auto& [name, def] : raw) {
    if (!is_upper_name(name)) {
      return manifest_error(fmt::format("invalid requirement type '{}' (expected [A-Z][A-Z0-9_-]*)", name));
    }
    types.push_back(TypeDef{name, def.description});
  }
  return types;
}

// Membership is checked before length, so an unknown stage is reported even in a list that is also
// too long. With four known stages, ["a", "a", "b", "c", "d"] passes the membership loop but fails
// here as five entries against four stages.
Status check_stage_list(const std::vector<std::string>& stages, std::string_view label, const StageSet& known) {
  for (const std::string& stage : stages) {
    if (!known.contains(stage)) return manifest_error(fmt::format("invalid stage '{}' in {}", stage, label));
  }
  // Only repeats make a list longer than that. The policy list is copied into
  // every requirement, and each row prints its list and a finding per
  // missing entry, so a list of unbounded repeats would make the report grow
  // with the product of its length and the number of requirements.
  if (stages.size() > known.size()) {
    return manifest_error(fmt::format("{} lists {} stages, more than the {} stages of the manifest", label,
                                      stages.size(), known.size()));
  }
  return ok_status();
}

// Only an absent policy table or an absent required_stages key falls back to the defaults. An
// explicit empty list is checked and kept as empty, so requirements that inherit it require no
// stage.
Result<std::vector<std::string>> policy_stage_list(const std::optional<RawPolicy>& policy, const StageSet& known) {
  if (!policy || !policy->required_stages) {
    return std::vector<std::string>(std::begin(DEFAULT_REQUIRED_STAGES), std::end(DEFAULT_REQUIRED_STAGES));
  }
  Status checked = check_stage_list(*policy->required_stages, "policy.required_stages", known);
  if (!checked.ok()) return std::move(checked).take_error();
  return *policy->required_stages;
}

// Used when the scan table gives no roots key at all.
std::vector<std::string> default_scan_roots() { return {"."}; }

// The root's path below the repository root with "." and ".." worked out on
// the text, the way git names the files below it: "./src/", "src//." and
// "src/../src" are all "src", and a root that names the repository root
// itself is ".". A scan of the root as written would name its files
// "src/../src/a.c", which matches no path git prints. None when the text
// ends outside the repository root.
std::optional<std::string> lexical_root(const fs::path& canonical_repo, std::string_view root) {
  // Appending to the canonical repository path and taking the path relative to it afterwards is
  // what turns "src/../src" into "src" and "./" into ".".
  std::string normal =
      (canonical_repo / root).lexically_normal().lexically_relative(canonical_repo).string();
  // lexically_normal keeps a trailing "/", as in "src/".
  if (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  // A root such as "../other" normalises to a path that starts by climbing out, which is rejected
  // here.
  if (normal == ".." || normal.starts_with("../")) return std::nullopt;
  return normal;
}

// The checks a root's path must pass, whose messages name the root as written.
Status check_root_path(const fs::path& canonical_repo, std::string_view path, std::string_view written) {
  // An unresolvable root fails before the containment check, so a missing directory is reported as
  // unreadable rather than as escaping.
  const std::optional<fs::path> canonical = canonical_below(canonical_repo, path);
  if (!canonical) {
    return manifest_error(fmt::format("scan root '{}' is unreadable or does not exist", written));
  }
  // The resolved path is compared, so a root whose text stays inside but leads elsewhere through a
  // link is rejected here.
  if (!lies_inside(*canonical, canonical_repo)) {
    return manifest_error(fmt::format("scan root '{}' escapes the repository root", written));
  }
  return ok_status();
}

Result<std::vector<std::string>> validate_scan_roots(const fs::path& repo_root,
                                                     const std::optional<std::vector<std::string>>& raw) {
  // An explicit empty roots list stays empty and gives no roots; only an absent key gives ".".
  std::vector<std::string> roots = raw ? *raw : default_scan_roots();
  std::error_code ec;
  // Resolved once, so every root is compared against the same canonical path. A failure reports
  // the system's error text.
  const fs::path canonical_repo = fs::canonical(repo_root, ec);
  if (ec) return manifest_error(fmt::format("cannot resolve repo root ({})", os_error_text(ec.value())));
  for (std::string& root : roots) {
    // Tested before anything is joined to the repository path, since appending an absolute path to
    // a std::filesystem::path replaces it wholesale and the containment checks would then test the
    // wrong path.
    if (fs::path(root).is_absolute()) {
      return manifest_error(fmt::format("scan root '{}' must not be absolute", root));
    }
    // The first check runs on the text as written.
    Status checked = check_root_path(canonical_repo, root, root);
    if (!checked.ok()) return std::move(checked).take_error();
    // A root can resolve inside the repository while its text still climbs out, and that case is
    // caught here as well.
    std::optional<std::string> normal = lexical_root(canonical_repo, root);
    if (!normal) return manifest_error(fmt::format("scan root '{}' escapes the repository root", root));
    // Past a link, ".." leaves the directory the link leads to, so the text
    // can name another directory than the resolved path: it is the text that
    // gets scanned, so it must pass the checks too.
    if (*normal != root) {
      // The second check resolves the normalised text, but its message still quotes the root as
      // the user wrote it.
      checked = check_root_path(canonical_repo, *normal, root);
      if (!checked.ok()) return std::move(checked).take_error();
    }
    // The written text is replaced by its normal form, and duplicates are left in place.
    root = std::move(*normal);
  }
  return roots;
}

// Patterns are kept exactly as written. Compiling them here only proves they are valid glob
// patterns; the compiled form is discarded.
Result<std::vector<std::string>> validate_scan_exclude(const std::optional<std::vector<std::string>>& raw) {
  if (!raw) return std::vector<std::string>{};
  for (const std::string& pattern : *raw) {
    if (fs::path(pattern).is_absolute()) {
      return manifest_error(fmt::format("scan exclude '{}' must not be absolute", pattern));
    }
    if (!GlobPattern::compile(pattern).ok()) {
      return manifest_error(fmt::format("scan exclude '{}' is not a valid glob pattern", pattern));
    }
  }
  return *raw;
}

// The raw map iterates in byte order of the keys as written, so of two keys
// that differ only in case the capitalised one is entered first.
Result<ExtensionMap> validate_scan_extensions(const std::optional<StringMap>& raw) {
  // Absent key gives an empty map, so only built-in extensions are scanned.
  ExtensionMap extensions;
  if (!raw) return extensions;
  for (const auto& [key, family] : *raw) {
    // The checks run in a set order: the leading dot, then a single non-empty part, then built-in
    // collision, family name and duplicate. "kt" fails the first; "." and ".tar.gz" fail the
    // second.
    if (key.empty() || key.front() != '.') {
      return manifest_error(fmt::format("scan extension '{}' must start with '.' (like \".kt\")", key));
    }
    const std::string_view rest = std::string_view(key).substr(1);
    if (rest.empty() || rest.find('.') != std::string_view::npos) {
      return manifest_error(fmt::format("scan extension '{}' must name a single extension (like \".kt\")", key));
    }
    std::string lower = ascii_lower(rest);
    // The built-in test uses the lower-cased text, so ".RS"-style spellings collide just as their
    // lower-case forms do.
    if (is_builtin_extension(lower)) {
      return manifest_error(fmt::format("scan extension '{}' collides with a built-in extension", key));
    }
    const std::optional<ScanLanguage> language = family_from_name(family);
    if (!language) {
      return manifest_error(
          fmt::format("scan extension '{}' uses unknown family '{}' (expected one of {})", key, family,
                      family_names()));
    }
    // Duplicates are detected after lower-casing. With ".KT" and ".kt" both declared, ".KT" is
    // entered first because upper-case letters sort first, and ".kt" is the key named in the
    // error.
    if (!extensions.emplace(std::move(lower), *language).second) {
      return manifest_error(
          fmt::format("scan extension '{}' is declared more than once (extensions are case-insensitive)", key));
    }
  }
  return extensions;
}

// The match is exact: "Auto" or "OFF" is rejected.
Result<GitStrategy> parse_git_strategy(const std::optional<std::string>& raw) {
  if (!raw || *raw == "auto") return GitStrategy::Auto;
  if (*raw == "off") return GitStrategy::Off;
  return manifest_error(fmt::format("scan git '{}' is not a valid strategy (expected auto or off)", *raw));
}

// The names of the declared types, looked up once per requirement.
using TypeNames = std::unordered_set<std::string_view>;

// The set holds views into the TypeDef names, so the vector passed in must outlive it; validate
// passes manifest.types, which does.
TypeNames type_names(const std::vector<TypeDef>& types) {
  TypeNames names;
  names.reserve(types.size());
  for (const TypeDef& type : types) names.insert(type.name);
  return names;
}

// Shape is checked first. With no declared types, any name of the right shape is accepted, because
// membership is only tested when the set is non-empty.
Status check_requirement_type(const std::string& type, const TypeNames& types, const std::string& id) {
  if (!is_upper_name(type)) {
    return manifest_error(
        fmt::format("invalid type '{}' in requirements[{}] (expected [A-Z][A-Z0-9_-]*)", type, id));
  }
  if (!types.empty() && !types.contains(type)) {
    return manifest_error(fmt::format("unknown type '{}' in requirements[{}]", type, id));
  }
  return ok_status();
}

// A requirement's own stage list replaces the policy list outright rather than adding to it. When
// priority is absent, the Requirement default of Must stays in place.
Result<Requirement> validate_requirement(const RawRequirement& raw, const std::vector<std::string>& policy_stages,
                                         const TypeNames& types, const StageSet& known) {
  Requirement requirement;
  requirement.id = raw.id;
  requirement.title = raw.title;
  if (raw.required_stages) {
    Status checked = check_stage_list(*raw.required_stages, fmt::format("requirements[{}].required_stages", raw.id),
                                      known);
    if (!checked.ok()) return std::move(checked).take_error();
    requirement.required_stages = *raw.required_stages;
  } else {
    requirement.required_stages = policy_stages;
  }
  if (raw.priority) {
    // The message lists must, should and could; any other text, including an empty one, ends the
    // load.
    const std::optional<Priority> priority = parse_priority(*raw.priority);
    if (!priority) {
      return manifest_error(fmt::format("invalid priority '{}' in requirements[{}] (expected must, should, or could)",
                                        *raw.priority, raw.id));
    }
    requirement.priority = *priority;
  }
  if (raw.req_type) {
    Status checked = check_requirement_type(*raw.req_type, types, raw.id);
    if (!checked.ok()) return std::move(checked).take_error();
    requirement.req_type = raw.req_type;
  }
  return requirement;
}

// Ids are recorded in the caller's set as entries are met, so signoffs and groups validated
// afterwards can look them up. The duplicate test runs before the entry's own fields are checked.
Result<std::vector<Requirement>> validate_requirements(const std::vector<RawRequirement>& raw,
                                                       const std::vector<std::string>& policy_stages,
                                                       const std::vector<TypeDef>& types, const StageSet& known,
                                                       IdSet& ids) {
  std::vector<Requirement> requirements;
  const TypeNames type_set = type_names(types);
  for (const RawRequirement& entry : raw) {
    if (!ids.insert(entry.id).second) {
      return manifest_error(fmt::format("duplicate requirement id '{}'", entry.id));
    }
    Result<Requirement> requirement = validate_requirement(entry, policy_stages, type_set, known);
    if (!requirement.ok()) return std::move(requirement).take_error();
    requirements.push_back(std::move(requirement).value());
  }
  return requirements;
}

// The index in messages is the signoff's position in the manifest list. The checks run as
// requirement, then stage, then url; the url is only tested for blankness.
Result<std::vector<Signoff>> validate_signoffs(const std::vector<RawSignoff>& raw, const IdSet& ids,
                                               const StageSet& known) {
  std::vector<Signoff> signoffs;
  for (std::size_t index = 0; index < raw.size(); ++index) {
    const RawSignoff& entry = raw[index];
    if (!ids.contains(entry.requirement)) {
      return manifest_error(
          fmt::format("signoffs[{}] references undeclared requirement '{}'", index, entry.requirement));
    }
    if (!known.contains(entry.stage)) {
      return manifest_error(fmt::format("signoffs[{}] uses invalid stage '{}'", index, entry.stage));
    }
    if (is_blank(entry.url)) return manifest_error(fmt::format("signoffs[{}] has empty url", index));
    signoffs.push_back(Signoff{entry.requirement, entry.stage, entry.url});
  }
  return signoffs;
}

// Group names share one namespace checked for both shape and uniqueness. Members are copied in the
// order listed once each has been found among the declared ids.
Result<std::vector<Group>> validate_groups(const std::vector<RawGroup>& raw, const IdSet& ids) {
  std::vector<Group> groups;
  std::unordered_set<std::string> names;
  for (const RawGroup& entry : raw) {
    if (!is_lower_name(entry.name)) {
      return manifest_error(fmt::format("invalid group name '{}' (expected [a-z][a-z0-9_-]*)", entry.name));
    }
    if (!names.insert(entry.name).second) {
      return manifest_error(fmt::format("duplicate group name '{}'", entry.name));
    }
    for (const std::string& member : entry.requirements) {
      if (!ids.contains(member)) {
        return manifest_error(
            fmt::format("group '{}' references undeclared requirement '{}'", entry.name, member));
      }
    }
    groups.push_back(Group{entry.name, entry.requirements});
  }
  return groups;
}

Error invalid_placement_setting(std::string_view key, std::string_view value, std::string_view expected) {
  return manifest_error(fmt::format("placement {} '{}' is not a valid setting (expected {})", key, value, expected));
}

// Each setting left out keeps its default (enforce on, module banners rejected). Values must match
// the lower-case words exactly.
Result<PlacementPolicy> parse_placement_policy(const std::optional<RawPlacement>& raw) {
  PlacementPolicy policy = default_placement_policy();
  if (!raw) return policy;
  if (raw->enforce) {
    if (*raw->enforce == "on") {
      policy.enforce = Enforce::On;
    } else if (*raw->enforce == "off") {
      policy.enforce = Enforce::Off;
    } else {
      return invalid_placement_setting("enforce", *raw->enforce, "on or off");
    }
  }
  if (raw->module_banner) {
    if (*raw->module_banner == "reject") {
      policy.module_banner = ModuleBanner::Reject;
    } else if (*raw->module_banner == "accept") {
      policy.module_banner = ModuleBanner::Accept;
    } else {
      return invalid_placement_setting("module_banner", *raw->module_banner, "reject or accept");
    }
  }
  return policy;
}

// Moves a successful result into `slot`, or hands back its error.
template <class T, class Slot>
std::optional<Error> move_into(Result<T> result, Slot& slot) {
  // Returning an optional error lets validate chain each step as "if (auto e = ...) return *e".
  if (!result.ok()) return std::move(result).take_error();
  slot = std::move(result).value();
  return std::nullopt;
}

// A path as one line of text: a directory name may hold any byte.
std::string one_line_text(const fs::path& path) { return one_line(to_valid_utf8(path.string())); }

// Run from a subdirectory, quorvane finds no manifest there; the read error
// alone does not say that the directory was the wrong one.
std::string missing_manifest_hint(const fs::path& root) {
  // Appended to the read error only when the file itself is not found.
  return fmt::format(". Looked in {} (the current directory): quorvane runs at the repository root, "
                     "the directory that holds quorvane.toml.",
                     one_line_text(root));
}

// The order of the steps decides which error appears when a manifest has several. It also meets
// the dependencies: known stages need the custom stages, requirements need the policy list and the
// types, and signoffs and groups need the ids the requirements fill.
Result<Manifest> validate(const fs::path& root, const RawManifest& raw) {
  Manifest manifest;
  if (auto e = move_into(validate_custom_stages(raw.stages), manifest.stages)) return *e;
  if (auto e = move_into(validate_type_defs(raw.types), manifest.types)) return *e;
  const StageSet known = known_stage_set(manifest.stages);
  std::vector<std::string> policy_stages;
  if (auto e = move_into(policy_stage_list(raw.policy, known), policy_stages)) return *e;

  // A manifest without a scan table behaves as one with an empty table, so roots default to "."
  // and git to auto.
  const RawScan scan = raw.scan.value_or(RawScan{});
  if (auto e = move_into(validate_scan_roots(root, scan.roots), manifest.roots)) return *e;
  if (auto e = move_into(validate_scan_exclude(scan.exclude), manifest.exclude)) return *e;
  if (auto e = move_into(validate_scan_extensions(scan.extensions), manifest.extensions)) return *e;
  if (auto e = move_into(parse_git_strategy(scan.git), manifest.git)) return *e;

  IdSet ids;
  if (auto e = move_into(validate_requirements(raw.requirements, policy_stages, manifest.types, known, ids),
                    manifest.requirements)) {
    return *e;
  }
  if (auto e = move_into(validate_signoffs(raw.signoffs, ids, known), manifest.signoffs)) return *e;
  if (auto e = move_into(validate_groups(raw.groups, ids), manifest.groups)) return *e;
  if (auto e = move_into(parse_placement_policy(raw.placement), manifest.placement)) return *e;
  return manifest;
}

}  // namespace

// Reading, parsing and validating each fail with their own message wrapped as a manifest error.
Result<Manifest> load_manifest(const std::filesystem::path& root) {
  FileReader reader;
  const fs::path path = root / MANIFEST_FILE_NAME;
  if (reader.read(path) != ReadOutcome::Read) {
    std::string message = fmt::format("cannot read quorvane.toml ({})", reader.error());
    std::error_code ignored;
    // The status error is ignored. If the status cannot be read, the type is not not_found and no
    // hint is added, as is the case for a manifest that exists but cannot be read.
    if (fs::status(path, ignored).type() == fs::file_type::not_found) message += missing_manifest_hint(root);
    return manifest_error(message);
  }
  // The parse error text is embedded in the message as the parser gave it.
  Result<RawManifest> raw = read_raw_manifest(reader.text());
  if (!raw.ok()) return manifest_error(fmt::format("cannot parse quorvane.toml ({})", raw.error()));
  return validate(root, *raw);
}

}  // namespace quorvane
