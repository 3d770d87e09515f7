#pragma once
#include "framework/context.hpp"

namespace tessvane::config {

// The embedded pages, compiled in from web/.
framework::Assets embedded_assets();

// Builds the application context around the embedded pages. Reads nothing outside
// the program; throws only when its own constant data is malformed.
framework::Context generate_context(framework::Assets assets);

// The body of the context thread: the context, by value.
framework::Context generate_context_thread(framework::Assets assets);

}  // namespace tessvane::config
