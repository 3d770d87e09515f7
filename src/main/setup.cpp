#include "main/setup.hpp"

#include "editor/editor_window.hpp"
#include "main/base_url.hpp"
#include "main/deep_links.hpp"
#include "main/main_windows.hpp"
#include "main/menu_bar.hpp"
#include "main/summon_shortcut.hpp"
#include "tray/tray_start.hpp"

namespace tessvane::shell {

framework::Status setup_app(framework::App& app) {
  auto startup_request = read_startup_deep_link(app);
  if (auto menu = build_menu_bar(app); !menu) return menu;
  if (auto built = create_main_window(app, "main"); !built) return built;
  if (startup_request) editor::open_editor(app, std::move(*startup_request));
  app.deep_link().on_open_url([&app](const std::string& payload) { handle_open_url(app, payload); });
  register_summon_shortcut(app);
  return tray::start_tray(app, target_base_url());
}

}  // namespace tessvane::shell
