#include "platform/io_error.hpp"

#include <cstring>

namespace tessvane::platform {

std::string io_error_text(int error_number) {
  char buf[256];
  // The GNU strerror_r returns the text, which may or may not live in buf.
  const char* text = strerror_r(error_number, buf, sizeof buf);
  return std::string(text) + " (os error " + std::to_string(error_number) + ")";
}

}  // namespace tessvane::platform
