/*
 * Finds requirement tags in comment texts. for_each_candidate walks the innermost bracket pairs of
 * one comment text and passes on the ones that looks_like_tag accepts. parse_tag_view then
 * requires the strict form: a known stage, an arrow and a requirement id, with both parts borrowed
 * from the comment. extract_tags feeds it line by line, using the comment texts that
 * line_comment_texts finds and one CommentState kept across lines; it copies the views into owned
 * strings only when it appends them to the result.
 */
#include <cstring>
#include <utility>

#include "scan.h"
#include "unicode.h"

namespace quorvane {
namespace {

constexpr std::string_view kArrow = "->";
constexpr std::string_view kIdPrefix = "REQ-";

// Bytes below 0x80 are tested one at a time. Any other byte starts a sequence that next_code_point
// decodes as a whole, so non-ASCII white space counts too.
bool has_white_space(std::string_view text) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    const auto byte = static_cast<unsigned char>(text[pos]);
    if (byte < 0x80) {
      if (is_white_space(byte)) return true;
      ++pos;
    } else if (is_white_space(next_code_point(text, pos))) {
      return true;
    }
  }
  return false;
}

bool is_id_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

struct TagView {
  std::string_view stage;
  std::string_view id;
  bool operator==(const TagView&) const = default;
};

// Both parts are views into `candidate`, so a TagView must not outlive the comment text. For
// "impl->REQ-A1" the stage is "impl" and the id is "REQ-A1". A well-formed tag whose stage is not
// in `known_stages` is rejected here.
std::optional<TagView> parse_tag_view(std::string_view candidate, const StageSet& known_stages) {
  if (has_white_space(candidate)) return std::nullopt;
  const std::size_t arrow = candidate.find(kArrow);
  if (arrow == std::string_view::npos) return std::nullopt;
  const std::string_view stage = candidate.substr(0, arrow);
  const std::string_view id = candidate.substr(arrow + kArrow.size());
  if (id.find(kArrow) != std::string_view::npos) return std::nullopt;
  if (known_stages.find(stage) == known_stages.end()) return std::nullopt;
  if (!is_requirement_id(id)) return std::nullopt;
  return TagView{stage, id};
}

// Calls `visit(candidate)` for each tag-like innermost bracket pair, in order.
template <class Visit>
void for_each_candidate(std::string_view comment, Visit&& visit) {
  const char* const begin = comment.data();
  const char* const end = begin + comment.size();
  const char* pos = begin;
  while (pos < end) {
    const auto* open = static_cast<const char*>(std::memchr(pos, '[', end - pos));
    if (open == nullptr) return;
    const char* look = open + 1;
    while (look < end && *look != ']' && *look != '[') ++look;
    if (look < end && *look == ']') {
      const std::string_view inside(open + 1, static_cast<std::size_t>(look - open - 1));
      if (looks_like_tag(inside)) visit(inside);
      pos = look + 1;
    } else {
      // Another "[" came before the "]", so the scan restarts just past this one and the next
      // search lands on the inner "[". For "[a[b->REQ-1]]" the candidate is "b->REQ-1". An
      // unclosed "[" is passed over the same way.
      pos = open + 1;
    }
  }
}

}  // namespace

// Each dash must close a non-empty segment, and the text must not end on a dash. "REQ-AB-12"
// passes, "REQ-A--B" fails at the second dash, "REQ-A-" fails at the end, and a lower-case letter
// fails anywhere.
bool is_requirement_id(std::string_view text) {
  if (!text.starts_with(kIdPrefix)) return false;
  const std::string_view rest = text.substr(kIdPrefix.size());
  if (rest.empty()) return false;
  bool segment_empty = true;
  for (const char c : rest) {
    if (c == '-') {
      if (segment_empty) return false;
      segment_empty = true;
    } else if (is_id_char(c)) {
      segment_empty = false;
    } else {
      return false;
    }
  }
  return !segment_empty;
}

// The name is trimmed, so " impl ->REQ-1" still counts as a tag. parse_tag_view then rejects it
// for its white space, which makes it a malformed tag rather than ignored text.
bool looks_like_tag(std::string_view candidate) {
  const std::size_t arrow = candidate.find(kArrow);
  if (arrow == std::string_view::npos) return false;
  return is_lower_name(trim_white_space(candidate.substr(0, arrow)));
}

std::optional<TagParts> parse_tag(std::string_view candidate, const StageSet& known_stages) {
  const auto tag = parse_tag_view(candidate, known_stages);
  if (!tag) return std::nullopt;
  return TagParts{std::string(tag->stage), std::string(tag->id)};
}

std::vector<std::string_view> tag_candidates(std::string_view comment) {
  std::vector<std::string_view> candidates;
  for_each_candidate(comment, [&](std::string_view c) { candidates.push_back(c); });
  return candidates;
}

void extract_tags(std::string_view text, ScanLanguage language, std::string_view path,
                  const StageSet& known_stages, ScanResult& result) {
  // Every candidate needs a "[", so a file without one has nothing to find.
  if (std::memchr(text.data(), '[', text.size()) == nullptr) return;
  // The state outlives each line, so whatever one line leaves open carries into the next.
  CommentState state;
  CommentTexts texts;
  std::vector<TagView> line_tags;  // reused: no allocation per line
  for_each_line(text, [&](unsigned number, std::string_view line) {
    texts.clear();
    line_comment_texts(line, language, state, texts);
    if (texts.empty()) return;
    line_tags.clear();
    // At most one malformed entry per line, however many bad candidates the line holds.
    bool malformed = false;
    for (const std::string_view comment : texts) {
      for_each_candidate(comment, [&](std::string_view candidate) {
        const auto tag = parse_tag_view(candidate, known_stages);
        if (!tag) {
          if (!malformed) result.malformed.push_back(MalformedTag{std::string(path), number});
          malformed = true;
          return;
        }
        // The same stage and id twice on one line is recorded once. line_tags is cleared for each
        // line, so the tag is recorded again on every other line where it appears.
        for (const TagView& seen : line_tags) {
          if (seen == *tag) return;
        }
        line_tags.push_back(*tag);
        result.tags.push_back(
            TagHit{std::string(tag->stage), std::string(tag->id), std::string(path), number});
      });
    }
  });
}

}  // namespace quorvane
