// Manifest records built in one call, for the tests of the code that reads a
// manifest model (trace evaluation, placement, lint) and of the end-to-end
// tests that write one out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "manifest/manifest.h"

namespace quorvane::testing {

// A requirement with the fields a test names; no type.
inline Requirement requirement(std::string id, std::optional<std::string> title,
                               std::vector<std::string> required_stages,
                               Priority priority = Priority::Must) {
  return Requirement{.id = std::move(id),
                     .title = std::move(title),
                     .req_type = std::nullopt,
                     .required_stages = std::move(required_stages),
                     .priority = priority};
}

inline Manifest manifest_of(std::vector<Requirement> requirements) {
  Manifest manifest;
  manifest.requirements = std::move(requirements);
  return manifest;
}

}  // namespace quorvane::testing
