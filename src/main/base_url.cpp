#include "main/base_url.hpp"

#include <cstdlib>

#include "main/build_constants.hpp"
#include "platform/text.hpp"

namespace tessvane::shell {

std::string target_base_url() {
  const char* value = std::getenv("TESSVANE_URL");
  std::string base = value && platform::is_valid_utf8(value) ? std::string(value) : std::string(public_base_url);
  while (base.ends_with('/')) base.pop_back();
  return base;
}

}  // namespace tessvane::shell
