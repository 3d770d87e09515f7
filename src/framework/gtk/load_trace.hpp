#pragma once
#include <string_view>

namespace tessvane::framework::gtk {

// With TESSVANE_TRACE_LOADS set, writes "load-finished <unix epoch ms> <uri>" to
// standard error for each finished main-frame load; otherwise does nothing.
void trace_load_finished(std::string_view uri);

}  // namespace tessvane::framework::gtk
