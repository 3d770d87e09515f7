#include "main/setup.hpp"

#include <cstdio>

#include "editor/editor_window.hpp"
#include "main/base_url.hpp"
#include "main/deep_links.hpp"
#include "main/main_windows.hpp"
#include "main/menu_bar.hpp"
#include "main/summon_shortcut.hpp"
#include "tray/tray_start.hpp"

namespace tessvane::shell {

framework::Status setup_app(framework::App& app) {
  for (const auto& line : base_address_report()) std::fprintf(stderr, "%s\n", line.c_str());
  auto startup_request = read_startup_deep_link(app);
  if (auto menu = build_menu_bar(app); !menu) return menu;
  if (auto built = create_main_window(app, "main"); !built) return built;
  if (startup_request) editor::open_editor(app, std::move(*startup_request));
  app.deep_link().on_open_url([&app](const std::string& payload) { handle_open_url(app, payload); });
  register_summon_shortcut(app);
  // The helper and the first poll would compete with the first page for the same
  // processors: they start once it has loaded.
  return app.after_first_page_load([&app, base = target_base_url()]() mutable {
    (void)tray::start_tray(app, std::move(base));
  });
}

}  // namespace tessvane::shell
