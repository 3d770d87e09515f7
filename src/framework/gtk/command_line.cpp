#include "framework/gtk/command_line.hpp"

#include "platform/small_file.hpp"

namespace tessvane::framework::gtk {
namespace {

constexpr std::size_t command_line_cap = 64 << 20;

}  // namespace

std::vector<std::string> process_arguments() {
  // A command line may run to megabytes, far beyond a settings file.
  const std::string all = platform::read_small_file("/proc/self/cmdline", command_line_cap).value_or("");
  std::vector<std::string> arguments;
  std::size_t start = 0;
  while (start < all.size()) {
    const auto end = all.find('\0', start);
    arguments.push_back(all.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (arguments.empty()) arguments.emplace_back("tessvane-desktop");
  return arguments;
}

}  // namespace tessvane::framework::gtk
