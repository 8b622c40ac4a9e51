// Tag grammar and extraction: the `[stage->REQ-ID]` tags in comment texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "languages/languages.h"
#include "manifest/vocabulary.h"

namespace quorvane {

struct ScanResult;

struct TagParts {
  std::string stage;
  std::string id;
  bool operator==(const TagParts&) const = default;
};

// The innermost bracket pairs of a comment text whose contents look like tags.
std::vector<std::string_view> tag_candidates(std::string_view comment);
// A lower name before "->": a tag, well formed or not, rather than other text.
bool looks_like_tag(std::string_view candidate);
// None unless the candidate is "stage->REQ-ID" without white space, with a
// known stage.
std::optional<TagParts> parse_tag(std::string_view candidate, const StageSet& known_stages);
// "REQ-" and segments of A-Z and 0-9, joined by single dashes.
bool is_requirement_id(std::string_view text);

// Appends the file's valid tags and malformed-tag lines to `result`.
void extract_tags(std::string_view text, ScanLanguage language, std::string_view path,
                  const StageSet& known_stages, ScanResult& result);

}  // namespace quorvane
