#include "scan/scan_tags.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/hash_combine.h"
#include "platform/unicode.h"
#include "scan/scan_comments.h"
#include "scan/scan_result.h"

namespace quorvane {
namespace {

constexpr std::string_view kArrow = "->";
constexpr std::string_view kIdPrefix = "REQ-";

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
      pos = open + 1;
    }
  }
}

}  // namespace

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

namespace {

// The first byte at or after `from` that is one of `keys` (one to three
// bytes), or `end`.
const char* find_key(const char* from, const char* end, std::string_view keys) {
  if (keys.size() == 1) {
    const void* hit = std::memchr(from, keys[0], static_cast<std::size_t>(end - from));
    return hit == nullptr ? end : static_cast<const char*>(hit);
  }
  const char a = keys[0];
  const char b = keys[1];
  const char c = keys.size() > 2 ? keys[2] : keys[1];
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a);
  const __m128i vb = _mm_set1_epi8(b);
  const __m128i vc = _mm_set1_epi8(c);
  for (; end - from >= 16; from += 16) {
    const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(chunk, va), _mm_cmpeq_epi8(chunk, vb)),
                                      _mm_cmpeq_epi8(chunk, vc));
    const int mask = _mm_movemask_epi8(hits);
    if (mask != 0) return from + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; from < end; ++from) {
    if (*from == a || *from == b || *from == c) return from;
  }
  return end;
}

struct TagViewHash {
  std::size_t operator()(const TagView& tag) const {
    return hash_combine(hash_text(tag.stage), hash_text(tag.id));
  }
};

// The (stage, id) pairs already recorded on one line. A line holds a tag or
// two, searched in a short list; a generated line may hold thousands, which
// move to a hash set once the list is long.
class LinePairs {
 public:
  // Whether the pair is new on the line; it is recorded either way.
  bool insert(const TagView& tag) {
    if (!set_.empty()) return set_.insert(tag).second;
    if (std::find(list_.begin(), list_.end(), tag) != list_.end()) return false;
    list_.push_back(tag);
    if (list_.size() == kListLimit) set_.insert(list_.begin(), list_.end());
    return true;
  }
  // A set is dropped whole rather than cleared: clearing costs its bucket
  // count, which a later line with a few more tags than the list holds would
  // pay again and again.
  void clear() {
    list_.clear();
    if (!set_.empty()) set_ = Set();
  }

 private:
  using Set = std::unordered_set<TagView, TagViewHash>;
  static constexpr std::size_t kListLimit = 16;
  std::vector<TagView> list_;  // reused: no allocation per line
  Set set_;
};

// Line numbers counted only when a line is reported, from the last counted
// line on, since most lines that are looked at report nothing.
class LineNumbers {
 public:
  explicit LineNumbers(const char* text) : counted_(text) {}
  unsigned at(const char* line_start) {
    number_ += static_cast<unsigned>(std::count(counted_, line_start, '\n'));
    counted_ = line_start;
    return number_;
  }

 private:
  const char* counted_;
  unsigned number_ = 1;
};

}  // namespace

void extract_tags(std::string_view text, ScanLanguage language, std::string_view path,
                  const StageSet& known_stages, ScanResult& result) {
  // Every candidate needs a "[", so a file without one has nothing to find.
  if (std::memchr(text.data(), '[', text.size()) == nullptr) return;
  const char* const end = text.data() + text.size();
  const std::string_view keys = watched_bytes(language);
  LineNumbers numbers(text.data());
  CommentReader comments(language);
  CommentTexts texts;
  LinePairs line_pairs;
  for (const char* pos = text.data();;) {
    const char* const key = find_key(pos, end, keys);
    if (key == end) return;
    const void* previous_feed = memrchr(pos, '\n', static_cast<std::size_t>(key - pos));
    const char* const line_start = previous_feed == nullptr ? pos : static_cast<const char*>(previous_feed) + 1;
    const void* feed = std::memchr(key, '\n', static_cast<std::size_t>(end - key));
    const char* const line_end = feed == nullptr ? end : static_cast<const char*>(feed);
    std::string_view line(line_start, static_cast<std::size_t>(line_end - line_start));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    texts.clear();
    comments.read_line(line, texts);
    line_pairs.clear();
    bool malformed = false;
    for (const std::string_view comment : texts) {
      for_each_candidate(comment, [&](std::string_view candidate) {
        const auto tag = parse_tag_view(candidate, known_stages);
        if (!tag) {
          if (!malformed) result.malformed.push_back(MalformedTag{std::string(path), numbers.at(line_start)});
          malformed = true;
          return;
        }
        if (!line_pairs.insert(*tag)) return;
        result.tags.push_back(TagHit{std::string(tag->stage), std::string(tag->id), std::string(path),
                                     numbers.at(line_start)});
      });
    }
    if (line_end == end) return;
    pos = line_end + 1;
  }
}

}  // namespace quorvane
