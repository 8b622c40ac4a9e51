/*
 * Formats an operating-system error code as readable text with the number.
 */
#include "platform/os_error.h"

#include <cstring>
#include <fmt/format.h>

namespace quorvane {

std::string os_error_text(int code) {
  return fmt::format("{} (os error {})", std::strerror(code), code);
}

}  // namespace quorvane
