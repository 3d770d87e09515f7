#pragma once
#include <gio/gio.h>

#include <string>
#include <vector>

namespace tessvane::framework::gtk {

// The process's own arguments, program name first; the application hands the
// framework none, so they are read from the system.
std::vector<std::string> process_arguments();

// The URLs a launch's arguments name, in their order, for this launch or one handed
// over: an argument with a scheme is kept as the user gave it (GLib's file
// conversion would drop a file URL's host, and with it what the URL names); a path
// becomes a file URL, a relative one resolved against the launching process's folder.
std::vector<std::string> argument_urls(GApplicationCommandLine* command_line);

}  // namespace tessvane::framework::gtk
