#include "framework/gtk/framework_commands.hpp"

#include <functional>
#include <map>

#include "framework/async_responder.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/events.hpp"
#include "framework/gtk/webview_window.hpp"

namespace tessvane::framework::gtk {
namespace {

using Command = std::function<Result<std::string>(GtkApp&, WebviewWindow&, const nlohmann::json&)>;

Result<std::string> event_name(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
    return fail("missing event name");
  const std::string name = args["event"];
  if (!is_valid_event_name(name))
    return fail("invalid event name: only alphanumeric, '-', '/', ':' and '_' are allowed");
  return name;
}

Result<std::int64_t> listener_id(const nlohmann::json& args, const char* key) {
  if (!args.contains(key) || !args[key].is_number_integer()) return fail(std::string("missing ") + key);
  return args[key].get<std::int64_t>();
}

Result<std::string> listen(GtkApp&, WebviewWindow& window, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  const auto id = listener_id(args, "handler");
  if (!id) return fail(id.error());
  window.add_listener(*name, *id);
  return std::to_string(*id);
}

Result<std::string> unlisten(GtkApp&, WebviewWindow& window, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  const auto id = listener_id(args, "eventId");
  if (!id) return fail(id.error());
  window.remove_listener(*name, *id);
  return std::string("null");
}

Result<std::string> emit(GtkApp& app, WebviewWindow&, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  const auto payload = args.contains("payload") ? args["payload"] : nlohmann::json();
  if (auto sent = app.emit(*name, payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
      !sent)
    return fail(sent.error());
  return std::string("null");
}

Command answer_text(std::string Configuration::*member) {
  return [member](GtkApp& app, WebviewWindow&, const nlohmann::json&) -> Result<std::string> {
    return json_string(app.context().configuration.*member);
  };
}

const std::map<std::string, Command>& commands() {
  static const std::map<std::string, Command> table{
      {"plugin:event|listen", listen},
      {"plugin:event|unlisten", unlisten},
      {"plugin:event|emit", emit},
      {"plugin:app|version", answer_text(&Configuration::version)},
      {"plugin:app|name", answer_text(&Configuration::product_name)},
      {"plugin:app|identifier", answer_text(&Configuration::identifier)},
  };
  return table;
}

}  // namespace

void run_framework_command(GtkApp& app, WebviewWindow& window, const std::string& command,
                           const nlohmann::json& args, Responder& responder) {
  const auto it = commands().find(command);
  if (it == commands().end()) {
    responder.reject(json_string(command + " is not provided by this platform layer"));
    return;
  }
  auto answer = it->second(app, window, args);
  if (answer)
    responder.resolve(std::move(*answer));
  else
    responder.reject(json_string(answer.error()));
}

}  // namespace tessvane::framework::gtk
