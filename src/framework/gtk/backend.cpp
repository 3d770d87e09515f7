/*
 * Connects the generic builder to this backend: build_gtk_app creates a GtkApp and widens it to a
 * RunnableApp, and default_builder hands that factory to AppBuilder.
 */
#include "framework/gtk/backend.hpp"

#include "framework/gtk/app.hpp"

namespace tessvane::framework::gtk {

Result<std::unique_ptr<RunnableApp>> build_gtk_app(AppDefinition definition, Context context) {
  auto app = GtkApp::create(std::move(definition), std::move(context));
  if (!app) return fail(app.error());
  return std::unique_ptr<RunnableApp>(std::move(*app));
}

AppBuilder default_builder() { return AppBuilder(build_gtk_app); }

}  // namespace tessvane::framework::gtk
