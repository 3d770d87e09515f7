#pragma once
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "framework/status.hpp"

namespace tessvane::framework::gtk {

class GtkApp;
class WebviewWindow;

// One framework command, run on the main thread for the calling window: its answer
// as a JSON text, or an error text.
using FrameworkCommand = std::function<Result<std::string>(GtkApp&, WebviewWindow&, const nlohmann::json&)>;
using CommandTable = std::map<std::string, FrameworkCommand>;

// The window a query is about: the one named by the argument `label`, else the caller.
Result<std::shared_ptr<WebviewWindow>> target_window(GtkApp& app, WebviewWindow& caller,
                                                     const nlohmann::json& args);

}  // namespace tessvane::framework::gtk
