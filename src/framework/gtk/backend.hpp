#pragma once
#include <memory>

#include "framework/builder.hpp"

namespace tessvane::framework::gtk {

// Builds the application on GTK 3 and WebKitGTK; call on the thread that will run
// the event loop.
Result<std::unique_ptr<RunnableApp>> build_gtk_app(AppDefinition definition, Context context);

AppBuilder default_builder();

}  // namespace tessvane::framework::gtk
