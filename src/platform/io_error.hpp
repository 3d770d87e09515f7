#pragma once
#include <string>

namespace tessvane::platform {

// An operating-system error as the editor shows it: the system's description,
// then " (os error N)".
std::string io_error_text(int error_number);

}  // namespace tessvane::platform
