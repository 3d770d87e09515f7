#include "main/setup.hpp"

#include "main/main_windows.hpp"

namespace tessvane::shell {

framework::Status setup_app(framework::App& app) {
  if (auto built = create_main_window(app, "main"); !built) return built;
  return {};
}

}  // namespace tessvane::shell
