// Hashing of small records made of several fields, for the hash sets that
// find repeats.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace quorvane {

inline std::size_t hash_combine(std::size_t seed, std::size_t part) {
  return seed ^ (part + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

inline std::size_t hash_text(std::string_view text) { return std::hash<std::string_view>{}(text); }

}  // namespace quorvane
