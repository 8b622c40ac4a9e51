/*
 * Reads only the `requirements` array of a manifest text and maps each entry's id to its title;
 * every other key is left unread and unchecked. parse_toml turns the text into a table, parse_raw
 * walks the array through read_req, and parse_requirement_titles folds the entries into the map. A
 * fault anywhere stops the whole read with one error.
 */
#include "manifest/requirement_titles.h"

#include <utility>
#include <vector>

#include <fmt/format.h>

#include "manifest/toml_errors.h"

namespace quorvane {
namespace {

// The minimal reading of a manifest: only the id and title of each
// `requirements` entry.
struct Req {
  std::string id;
  std::optional<std::string> title;
};

struct Raw {
  std::vector<Req> requirements;
};

// An entry is either a table with a string `id` and an optional string `title`, or an array whose
// first two elements are the id and title strings. Elements past the second are not read.
Result<Req> read_req(const toml::node& entry) {
  Req req;
  if (const auto* table = entry.as_table()) {
    const toml::node* id = table->get("id");
    if (!id) return located(entry, "missing field `id`");
    auto id_text = read_string(*id);
    if (!id_text) return std::move(id_text).take_error();
    req.id = std::move(*id_text);
    if (const toml::node* title = table->get("title")) {
      auto title_text = read_string(*title);
      if (!title_text) return std::move(title_text).take_error();
      req.title = std::move(*title_text);
    }
    return req;
  }
  if (const auto* array = entry.as_array()) {
    if (array->size() < 2) {
      return located(entry, fmt::format("invalid length {}, expected struct Req with 2 elements",
                                        array->size()));
    }
    auto id_text = read_string(*array->get(0));
    if (!id_text) return std::move(id_text).take_error();
    auto title_text = read_string(*array->get(1));
    if (!title_text) return std::move(title_text).take_error();
    req.id = std::move(*id_text);
    req.title = std::move(*title_text);
    return req;
  }
  return invalid_type(entry, "struct Req");
}

Result<Raw> parse_raw(std::string_view manifest_text) {
  Result<toml::table> document = parse_toml(manifest_text);
  if (!document) return std::move(document).take_error();
  Raw raw;
  const toml::node* requirements = document->get("requirements");
  // A manifest with no `requirements` key gives an empty map, not an error.
  if (!requirements) return raw;
  const auto* entries = requirements->as_array();
  if (!entries) return invalid_type(*requirements, "a sequence");
  for (const toml::node& entry : *entries) {
    auto req = read_req(entry);
    if (!req) return std::move(req).take_error();
    raw.requirements.push_back(std::move(*req));
  }
  return raw;
}

}  // namespace

Result<TitleMap> parse_requirement_titles(std::string_view manifest_text) {
  auto raw = parse_raw(manifest_text);
  if (!raw) return Error{fmt::format("parse manifest at ref: {}", raw.error())};
  TitleMap titles;
  // Later entries overwrite earlier ones: for two entries with id "A" and titles "x" then "y", the
  // map holds A -> "y". An entry without a title is kept with an empty optional.
  for (Req& req : raw->requirements) titles.insert_or_assign(req.id, std::move(req.title));
  return titles;
}

}  // namespace quorvane
