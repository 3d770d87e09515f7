#include "platform/lowercase.hpp"

#include <unicase.h>

#include <cstdlib>
#include <memory>

namespace tessvane::platform {

std::string to_lowercase(std::string_view text) {
  std::size_t length = 0;
  const std::unique_ptr<uint8_t, decltype(&std::free)> lowered(
      u8_tolower(reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr, nullptr, nullptr, &length),
      &std::free);
  // libunistring fails only for invalid input or lack of memory; the text then
  // stays as it was.
  if (!lowered) return std::string(text);
  return std::string(reinterpret_cast<const char*>(lowered.get()), length);
}

}  // namespace tessvane::platform
