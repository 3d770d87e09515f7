#include "framework/gtk/load_trace.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace tessvane::framework::gtk {

// The start-up benchmark times the program from outside, against a bare web view
// that prints the same line; the wall clock lets it compare both with the moment it
// started each process.
void trace_load_finished(std::string_view uri) {
  static const bool enabled = std::getenv("TESSVANE_TRACE_LOADS") != nullptr;
  if (!enabled) return;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  std::fprintf(stderr, "load-finished %lld %.*s\n", static_cast<long long>(now.count()),
               static_cast<int>(uri.size()), uri.data());
  std::fflush(stderr);
}

}  // namespace tessvane::framework::gtk
