/*
 * Decides whether GL would fall back to software, from LIBGL_ALWAYS_SOFTWARE's value and the
 * permissions on the render nodes.
 */
#include "framework/software_gl.hpp"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>
#include <system_error>

namespace tessvane::framework {
namespace {

// The values Mesa reads as true, in any case.
bool mesa_true(std::string value) {
  std::ranges::transform(value, value.begin(), [](unsigned char c) { return std::tolower(c); });
  constexpr std::array<std::string_view, 5> truths{"1", "y", "yes", "t", "true"};
  return std::ranges::find(truths, value) != truths.end();
}

}  // namespace

bool gl_is_software(const std::filesystem::path& dri_folder, const char* always_software) {
  // A set value that Mesa does not read as true, such as "0", falls through to the node check.
  if (always_software && mesa_true(always_software)) return true;
  std::error_code error;
  // A folder that cannot be opened or read sets error and ends the loop with no node found, so the
  // answer is software.
  for (std::filesystem::directory_iterator entry(dri_folder, error), end; !error && entry != end;
       entry.increment(error)) {
    const auto& node = entry->path();
    // access checks the process's real user and group IDs.
    if (node.filename().string().starts_with("renderD") && access(node.c_str(), R_OK | W_OK) == 0) return false;
  }
  return true;
}

}  // namespace tessvane::framework
