/*
 * Reads this process's arguments from /proc/self/cmdline and turns a GApplication command line's
 * arguments into URLs. The cmdline text is split at NUL bytes. For "a\0b\0" the loop yields "a"
 * and "b", then stops when start reaches the end, so the trailing NUL adds no empty argument.
 */
#include "framework/gtk/command_line.hpp"

#include "platform/small_file.hpp"

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {
namespace {

// 64 shifted left by 20, that is 64 MiB.
constexpr std::size_t command_line_cap = 64 << 20;

void free_strv(gchar** texts) { g_strfreev(texts); }
using GStrvPtr = Owned<gchar*, free_strv>;

bool has_scheme(const char* argument) {
  // Absolute paths are ruled out first. Otherwise the argument has a scheme when
  // g_uri_parse_scheme returns one, which is freed at once since only its presence counts.
  return !g_path_is_absolute(argument) && GTextPtr::adopt(g_uri_parse_scheme(argument));
}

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
  // An unreadable or empty cmdline still yields one program name.
  if (arguments.empty()) arguments.emplace_back("tessvane-desktop");
  return arguments;
}

std::vector<std::string> argument_urls(GApplicationCommandLine* command_line) {
  int count = 0;
  const auto arguments = GStrvPtr::adopt(g_application_command_line_get_arguments(command_line, &count));
  std::vector<std::string> urls;
  // Index 0 is the program name, so the scan starts at 1.
  for (int i = 1; i < count; ++i) {
    const char* argument = arguments.get()[i];
    if (has_scheme(argument)) {
      urls.emplace_back(argument);
      continue;
    }
    const auto file = adopt(g_application_command_line_create_file_for_arg(command_line, argument));
    // An argument whose file gives no URI is dropped.
    if (const auto uri = GTextPtr::adopt(g_file_get_uri(file.get()))) urls.emplace_back(uri.get());
  }
  return urls;
}

}  // namespace tessvane::framework::gtk

