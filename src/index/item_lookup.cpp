#include "index/item_lookup.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace quorvane {
namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool considered(const Item& item, ItemScope scope) {
  return scope == ItemScope::Any || item.scoped;
}

// Merges the two ordered sets into maximal runs of consecutive lines.
std::vector<ItemLookup::LineRun> runs_of(const std::set<unsigned>& a, const std::set<unsigned>& b) {
  std::vector<ItemLookup::LineRun> runs;
  auto next_a = a.begin();
  auto next_b = b.begin();
  while (next_a != a.end() || next_b != b.end()) {
    unsigned line = 0;
    if (next_b == b.end() || (next_a != a.end() && *next_a <= *next_b)) {
      line = *next_a++;
      if (next_b != b.end() && *next_b == line) ++next_b;
    } else {
      line = *next_b++;
    }
    if (!runs.empty() && std::uint64_t{runs.back().last} + 1 == line) {
      runs.back().last = line;
    } else {
      runs.push_back({line, line});
    }
  }
  return runs;
}

}  // namespace

ItemLookup::ItemLookup(const FileSymbols& file_items, ItemScope scope) : file_items_(file_items) {
  for (const auto& item : file_items.items) {
    if (considered(item, scope)) by_start_.push_back(&item);
  }
  // Stable, so that items of one start line stay in walk order. The walk
  // meets items mostly in line order already.
  const auto by_start_line = [](const Item* a, const Item* b) { return a->start_line < b->start_line; };
  if (!std::is_sorted(by_start_.begin(), by_start_.end(), by_start_line)) {
    std::stable_sort(by_start_.begin(), by_start_.end(), by_start_line);
  }
  while (leaves_ < by_start_.size()) leaves_ *= 2;
  max_end_.assign(2 * leaves_, 0);
  for (std::size_t i = 0; i < by_start_.size(); ++i) max_end_[leaves_ + i] = by_start_[i]->end_line;
  for (std::size_t node = leaves_ - 1; node >= 1; --node) {
    max_end_[node] = std::max(max_end_[2 * node], max_end_[2 * node + 1]);
  }

  filler_runs_ = runs_of(file_items.blank_lines, file_items.trivia_lines);
}

const Item* ItemLookup::enclosing(unsigned line) const {
  // Only the items up to `limit` start on or before the line; of those, the
  // last in this order that reaches the line has the greatest start and,
  // among equal starts, comes last in the walk.
  const auto starts_later = std::upper_bound(
      by_start_.begin(), by_start_.end(), line,
      [](unsigned wanted, const Item* item) { return wanted < item->start_line; });
  const auto limit = static_cast<std::size_t>(starts_later - by_start_.begin());
  const std::size_t at = last_reaching(1, 0, leaves_, limit, line);
  return at == kNone ? nullptr : by_start_[at];
}

// The last position below `limit`, within the node's range [low, high), of an
// item whose end line is at least `line`.
std::size_t ItemLookup::last_reaching(std::size_t node, std::size_t low, std::size_t high,
                                      std::size_t limit, unsigned line) const {
  if (low >= limit || max_end_[node] < line) return kNone;
  if (high - low == 1) return low;
  const std::size_t middle = low + (high - low) / 2;
  const std::size_t right = last_reaching(2 * node + 1, middle, high, limit, line);
  if (right != kNone) return right;
  return last_reaching(2 * node, low, middle, limit, line);
}

const Item* ItemLookup::following(unsigned line) const {
  const auto after = std::upper_bound(
      by_start_.begin(), by_start_.end(), line,
      [](unsigned wanted, const Item* item) { return wanted < item->start_line; });
  return after == by_start_.end() ? nullptr : *after;
}

const Item* ItemLookup::directly_following(unsigned line) const {
  const Item* item = following(line);
  return item && only_filler_between(line, item->start_line) ? item : nullptr;
}

bool ItemLookup::only_filler_between(unsigned line, unsigned start) const {
  const std::uint64_t first = std::uint64_t{line} + 1;
  if (start <= first) return true;
  // The run that holds the first line between must reach the last one.
  const auto after = std::upper_bound(
      filler_runs_.begin(), filler_runs_.end(), first,
      [](std::uint64_t wanted, const LineRun& run) { return wanted < run.first; });
  if (after == filler_runs_.begin()) return false;
  const LineRun& run = *(after - 1);
  return run.last >= start - 1;
}

}  // namespace quorvane
