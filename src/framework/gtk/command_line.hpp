#pragma once
#include <string>
#include <vector>

namespace tessvane::framework::gtk {

// The process's own arguments, program name first; the application hands the
// framework none, so they are read from the system.
std::vector<std::string> process_arguments();

}  // namespace tessvane::framework::gtk
