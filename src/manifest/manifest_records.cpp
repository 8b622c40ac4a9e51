/*
 * Turns the parsed TOML tree of quorvane.toml into raw records, checking only the shape and value
 * type of each entry; their meaning is checked by the validation in manifest.cpp. Each record type
 * has a table of Field entries: a key, a required flag and a reader that parses a node and stores
 * it into the record. read_record accepts a record either as a TOML table keyed by field name or
 * as an array whose elements fill the fields in table order. Table keys are visited in the order
 * they appear in the file, so among several bad keys the earliest in the file is the one reported.
 */
#include "manifest/manifest_records.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "manifest/toml_errors.h"

namespace quorvane {
namespace {

using Entry = std::pair<const toml::key*, const toml::node*>;

// toml++ iterates a table in byte order of its keys; the readers need the
// order in which the keys first stand in the file.
std::vector<Entry> entries_in_file_order(const toml::table& table) {
  std::vector<Entry> entries;
  for (const auto& [key, value] : table) entries.emplace_back(&key, &value);
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const auto& pa = a.first->source().begin;
    const auto& pb = b.first->source().begin;
    return std::pair(pa.line, pa.column) < std::pair(pb.line, pb.column);
  });
  return entries;
}

// ---- readers of plain values ----

template <class T, class ReadElement>
Result<std::vector<T>> read_list(const toml::node& node, ReadElement read_element) {
  // A non-array node fails as "a sequence". The first element that fails ends the read, and the
  // list keeps the array's order.
  const toml::array* array = node.as_array();
  if (array == nullptr) return invalid_type(node, "a sequence");
  std::vector<T> list;
  list.reserve(array->size());
  for (const toml::node& element : *array) {
    Result<T> item = read_element(element);
    if (!item.ok()) return std::move(item).take_error();
    list.push_back(std::move(item).value());
  }
  return list;
}

template <class Map, class ReadValue>
Result<Map> read_map(const toml::node& node, ReadValue read_value) {
  // File order decides only which failing value is met first. The result map is keyed by bytes, as
  // std::less<> orders them, so that is the order callers see.
  const toml::table* table = node.as_table();
  if (table == nullptr) return invalid_type(node, "a map");
  Map map;
  for (const auto& [key, value] : entries_in_file_order(*table)) {
    auto item = read_value(*value);
    if (!item.ok()) return std::move(item).take_error();
    map.emplace(std::string(key->str()), std::move(item).value());
  }
  return map;
}

Result<std::vector<std::string>> read_string_list(const toml::node& node) {
  return read_list<std::string>(node, read_string);
}

Result<StringMap> read_string_map(const toml::node& node) {
  return read_map<StringMap>(node, read_string);
}

template <class R>
Result<std::vector<R>> read_record_list(const toml::node& node) {
  return read_list<R>(node, R::deserialize);
}

template <class R>
Result<std::map<std::string, R, std::less<>>> read_record_map(const toml::node& node) {
  return read_map<std::map<std::string, R, std::less<>>>(node, R::deserialize);
}

// Used by every field reader so that a parse failure is returned and a success is moved into the
// record's member.
template <class T, class Slot>
Status assign(Result<T> result, Slot& slot) {
  if (!result.ok()) return std::move(result).take_error();
  slot = std::move(result).value();
  return ok_status();
}

// ---- the generic record reader ----

template <class R>
struct Field {
  // Compared against each TOML key as written; the key matches only if it is exactly equal.
  std::string_view key;
  bool required;
  // Parses the node and stores the value into the record in one step, returning the parse error if
  // there is one.
  Status (*read)(const toml::node&, R&);
};

struct RecordNames {
  std::string_view name;        // "struct RawScan"
  std::string_view array_form;  // "struct RawScan with 4 elements"
};

template <class R, std::size_t N>
Result<R> read_table_form(const toml::table& table, const std::array<Field<R>, N>& fields) {
  // A key that matches no field is skipped without error. Required fields are checked only after
  // every key is read, in field order, so a signoff lacking both stage and url reports "missing
  // field `stage`".
  R record{};
  std::array<bool, N> seen{};
  for (const auto& [key, value] : entries_in_file_order(table)) {
    for (std::size_t i = 0; i < N; ++i) {
      if (fields[i].key != key->str()) continue;
      Status status = fields[i].read(*value, record);
      if (!status.ok()) return std::move(status).take_error();
      seen[i] = true;
    }
  }
  for (std::size_t i = 0; i < N; ++i) {
    if (fields[i].required && !seen[i]) {
      return located(table, fmt::format("missing field `{}`", fields[i].key));
    }
  }
  return record;
}

template <class R, std::size_t N>
Result<R> read_array_form(const toml::array& array, const std::array<Field<R>, N>& fields,
                          const RecordNames& names) {
  // Elements are read in order, so a wrong element before the end of a short
  // array is the failure met first.
  R record{};
  // Elements fill the fields in table order, and elements past the last field are never read. The
  // required flags play no part here: every field needs an element. A three-field signoff given
  // ["r", "s"] reads two values, then fails with "invalid length 2, expected struct RawSignoff
  // with 3 elements".
  for (std::size_t i = 0; i < N; ++i) {
    if (i == array.size()) {
      return located(array, fmt::format("invalid length {}, expected {}", array.size(), names.array_form));
    }
    // Index i is below the array's size here, so the element exists.
    Status status = fields[i].read(*array.get(i), record);
    if (!status.ok()) return std::move(status).take_error();
  }
  return record;
}

template <class R, std::size_t N>
Result<R> read_record(const toml::node& node, const std::array<Field<R>, N>& fields,
                      const RecordNames& names) {
  // Any node that is neither a table nor an array fails with the record's plain name.
  if (const toml::table* table = node.as_table()) return read_table_form(*table, fields);
  if (const toml::array* array = node.as_array()) return read_array_form(*array, fields, names);
  return invalid_type(node, names.name);
}

// ---- the records' fields, in each record's key order ----

const std::array<Field<RawScan>, 4> kScanFields{{
    {"roots", false, [](const toml::node& n, RawScan& r) { return assign(read_string_list(n), r.roots); }},
    {"exclude", false, [](const toml::node& n, RawScan& r) { return assign(read_string_list(n), r.exclude); }},
    {"extensions", false,
     [](const toml::node& n, RawScan& r) { return assign(read_string_map(n), r.extensions); }},
    {"git", false, [](const toml::node& n, RawScan& r) { return assign(read_string(n), r.git); }},
}};

// required_stages stays empty when absent, which is how policy_stage_list tells an absent list
// from an empty one.
const std::array<Field<RawPolicy>, 1> kPolicyFields{{
    {"required_stages", false,
     [](const toml::node& n, RawPolicy& r) { return assign(read_string_list(n), r.required_stages); }},
}};

// The TOML key "type" fills req_type. Only id is required, and every other field stays empty when
// absent.
const std::array<Field<RawRequirement>, 5> kRequirementFields{{
    {"id", true, [](const toml::node& n, RawRequirement& r) { return assign(read_string(n), r.id); }},
    {"title", false, [](const toml::node& n, RawRequirement& r) { return assign(read_string(n), r.title); }},
    {"type", false,
     [](const toml::node& n, RawRequirement& r) { return assign(read_string(n), r.req_type); }},
    {"required_stages", false,
     [](const toml::node& n, RawRequirement& r) { return assign(read_string_list(n), r.required_stages); }},
    {"priority", false,
     [](const toml::node& n, RawRequirement& r) { return assign(read_string(n), r.priority); }},
}};

const std::array<Field<RawTypeDef>, 1> kTypeDefFields{{
    {"description", false,
     [](const toml::node& n, RawTypeDef& r) { return assign(read_string(n), r.description); }},
}};

const std::array<Field<RawStageDef>, 1> kStageDefFields{{
    {"description", false,
     [](const toml::node& n, RawStageDef& r) { return assign(read_string(n), r.description); }},
}};

// All three keys are required, so a signoff missing any of them fails here, before validation.
const std::array<Field<RawSignoff>, 3> kSignoffFields{{
    {"requirement", true,
     [](const toml::node& n, RawSignoff& r) { return assign(read_string(n), r.requirement); }},
    {"stage", true, [](const toml::node& n, RawSignoff& r) { return assign(read_string(n), r.stage); }},
    {"url", true, [](const toml::node& n, RawSignoff& r) { return assign(read_string(n), r.url); }},
}};

// Both keys are required, so a group without a requirements key fails here rather than being read
// as empty.
const std::array<Field<RawGroup>, 2> kGroupFields{{
    {"name", true, [](const toml::node& n, RawGroup& r) { return assign(read_string(n), r.name); }},
    {"requirements", true,
     [](const toml::node& n, RawGroup& r) { return assign(read_string_list(n), r.requirements); }},
}};

// Both settings are kept as text; parse_placement_policy decides which words are accepted.
const std::array<Field<RawPlacement>, 2> kPlacementFields{{
    {"enforce", false,
     [](const toml::node& n, RawPlacement& r) { return assign(read_string(n), r.enforce); }},
    {"module_banner", false,
     [](const toml::node& n, RawPlacement& r) { return assign(read_string(n), r.module_banner); }},
}};

// Types and stages are maps, so their names come from the TOML keys. Requirements, signoffs and
// groups are lists, and each carries its own id or name as a field.
const std::array<Field<RawManifest>, 8> kManifestFields{{
    {"scan", false, [](const toml::node& n, RawManifest& r) { return assign(RawScan::deserialize(n), r.scan); }},
    {"policy", false,
     [](const toml::node& n, RawManifest& r) { return assign(RawPolicy::deserialize(n), r.policy); }},
    {"requirements", false,
     [](const toml::node& n, RawManifest& r) {
       return assign(read_record_list<RawRequirement>(n), r.requirements);
     }},
    {"types", false,
     [](const toml::node& n, RawManifest& r) { return assign(read_record_map<RawTypeDef>(n), r.types); }},
    {"stages", false,
     [](const toml::node& n, RawManifest& r) { return assign(read_record_map<RawStageDef>(n), r.stages); }},
    {"signoffs", false,
     [](const toml::node& n, RawManifest& r) { return assign(read_record_list<RawSignoff>(n), r.signoffs); }},
    {"groups", false,
     [](const toml::node& n, RawManifest& r) { return assign(read_record_list<RawGroup>(n), r.groups); }},
    {"placement", false,
     [](const toml::node& n, RawManifest& r) { return assign(RawPlacement::deserialize(n), r.placement); }},
}};

}  // namespace

// The count in the array-form name matches the size of kScanFields; the two must change together,
// or length errors name the wrong count.
Result<RawScan> RawScan::deserialize(const toml::node& node) {
  return read_record(node, kScanFields, {"struct RawScan", "struct RawScan with 4 elements"});
}

Result<RawPolicy> RawPolicy::deserialize(const toml::node& node) {
  return read_record(node, kPolicyFields, {"struct RawPolicy", "struct RawPolicy with 1 element"});
}

Result<RawRequirement> RawRequirement::deserialize(const toml::node& node) {
  return read_record(node, kRequirementFields,
                     {"struct RawRequirement", "struct RawRequirement with 5 elements"});
}

Result<RawTypeDef> RawTypeDef::deserialize(const toml::node& node) {
  return read_record(node, kTypeDefFields, {"struct RawTypeDef", "struct RawTypeDef with 1 element"});
}

Result<RawStageDef> RawStageDef::deserialize(const toml::node& node) {
  return read_record(node, kStageDefFields, {"struct RawStageDef", "struct RawStageDef with 1 element"});
}

Result<RawSignoff> RawSignoff::deserialize(const toml::node& node) {
  return read_record(node, kSignoffFields, {"struct RawSignoff", "struct RawSignoff with 3 elements"});
}

Result<RawGroup> RawGroup::deserialize(const toml::node& node) {
  return read_record(node, kGroupFields, {"struct RawGroup", "struct RawGroup with 2 elements"});
}

Result<RawPlacement> RawPlacement::deserialize(const toml::node& node) {
  return read_record(node, kPlacementFields,
                     {"struct RawPlacement", "struct RawPlacement with 2 elements"});
}

Result<RawManifest> RawManifest::deserialize(const toml::node& node) {
  // The root of a TOML document is always a table, so the names never show.
  return read_record(node, kManifestFields, {"struct RawManifest", "struct RawManifest"});
}

// A parse failure is returned as the parser gave it; load_manifest adds the surrounding text.
Result<RawManifest> read_raw_manifest(std::string_view text) {
  Result<toml::table> root = parse_toml(text);
  if (!root) return std::move(root).take_error();
  return RawManifest::deserialize(*root);
}

}  // namespace quorvane
