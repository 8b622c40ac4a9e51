// The text of an operating-system error code.
#pragma once

#include <string>

namespace quorvane {

// The system's description followed by " (os error N)".
std::string os_error_text(int code);

}  // namespace quorvane
