#pragma once
#include "framework/app.hpp"

namespace tessvane::shell {

// Brings up what the user sees first, once the event loop is ready.
framework::Status setup_app(framework::App& app);

}  // namespace tessvane::shell
