#pragma once
#include "framework/builder.hpp"

namespace tessvane::shell {

// Registers the facilities, the managed states and the hooks on a builder.
framework::AppBuilder& assemble(framework::AppBuilder& builder);

// The program: builds the context on its own thread, builds the application from it
// and runs the event loop. Returns the exit status.
int app_main(framework::AppBuilder builder);

}  // namespace tessvane::shell
