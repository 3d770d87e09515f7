#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "framework/invoke.hpp"

namespace tessvane::framework::gtk {

class GtkApp;
class WebviewWindow;

// Answers a framework command ("plugin:module|command") that the access rule has
// granted to the calling page; the ones this layer does not carry are rejected
// with a text saying so.
void run_framework_command(GtkApp& app, WebviewWindow& window, const std::string& command,
                           const nlohmann::json& args, Responder& responder);

}  // namespace tessvane::framework::gtk
