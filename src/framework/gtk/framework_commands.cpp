/*
 * Answers framework commands from a name-to-handler table and reports each result through the
 * caller's responder. The table is built once, on first use, from the event commands, answers
 * about the application, path operations, and the window and webview command sets. Each handler
 * returns a Result: its text is already JSON and is resolved unchanged, while its error text is
 * quoted and rejected. A name missing from the table is rejected with a text naming the command.
 */
#include "framework/gtk/framework_commands.hpp"

#include "framework/app_folders.hpp"
#include "framework/async_responder.hpp"
#include "framework/event_target.hpp"
#include "framework/gtk/app.hpp"
#include "framework/gtk/command_table.hpp"
#include "framework/gtk/events.hpp"
#include "framework/gtk/user_folders.hpp"
#include "framework/gtk/webview_commands.hpp"
#include "framework/gtk/webview_window.hpp"
#include "framework/gtk/window_commands.hpp"
#include "framework/path_commands.hpp"
#include "framework/version.hpp"

namespace tessvane::framework::gtk {
namespace {

// The arguments must be an object with a string "event" that passes the character check; a name
// such as "a b" fails on the space.
Result<std::string> event_name(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string())
    return fail("missing event name");
  const std::string name = args["event"];
  if (!is_valid_event_name(name))
    return fail("invalid event name: only alphanumeric, '-', '/', ':' and '_' are allowed");
  return name;
}

// Only an integer is accepted: 1.5 or the string "1" both give "missing handler". Callers run this
// after event_name has checked that args is an object.
Result<std::int64_t> listener_id(const nlohmann::json& args, const char* key) {
  if (!args.contains(key) || !args[key].is_number_integer()) return fail(std::string("missing ") + key);
  return args[key].get<std::int64_t>();
}

// Registers the id under the name on the calling window and answers with the id as JSON; for
// example, handler 7 resolves to "7".
Result<std::string> listen(GtkApp&, WebviewWindow& window, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  const auto id = listener_id(args, "handler");
  if (!id) return fail(id.error());
  window.add_listener(*name, *id);
  return std::to_string(*id);
}

// The id is read from "eventId" here, not from "handler" as in listen.
Result<std::string> unlisten(GtkApp&, WebviewWindow& window, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  const auto id = listener_id(args, "eventId");
  if (!id) return fail(id.error());
  window.remove_listener(*name, *id);
  return std::string("null");
}

// A missing payload becomes "null". Invalid UTF-8 is replaced rather than making dump throw.
std::string payload_text(const nlohmann::json& args) {
  const auto payload = args.contains("payload") ? args["payload"] : nlohmann::json();
  return payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The failure text from app.emit becomes the rejection.
Result<std::string> emit(GtkApp& app, WebviewWindow&, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  if (auto sent = app.emit(*name, payload_text(args)); !sent) return fail(sent.error());
  return std::string("null");
}

// An event for the listeners of one window's page; a label no window has reaches no
// one, as an event nobody listens to does.
Result<std::string> emit_to(GtkApp& app, WebviewWindow& caller, const nlohmann::json& args) {
  const auto name = event_name(args);
  if (!name) return fail(name.error());
  // A missing target is passed on as JSON null, and parse_event_target decides what that means.
  const auto target = parse_event_target(args.contains("target") ? args["target"] : nlohmann::json());
  if (!target) return fail(target.error());
  // With no label, the event goes the same way as a plain emit.
  if (!target->label) return emit(app, caller, args);
  const auto window = std::dynamic_pointer_cast<WebviewWindow>(app.window(*target->label));
  // A missing or destroyed window, or one not listening to this name, still resolves to null.
  if (window && !window->destroyed() && window->listens(*name))
    window->evaluate_in_page(event_dispatch_script(*name, payload_text(args)));
  return std::string("null");
}

// The member pointer picks the configuration string, which is read and quoted at each call.
FrameworkCommand answer_text(std::string Configuration::*member) {
  return [member](GtkApp& app, WebviewWindow&, const nlohmann::json&) -> Result<std::string> {
    return json_string(app.context().configuration.*member);
  };
}

// The JSON text is fixed when the table is built and returned as is.
FrameworkCommand answer_json(std::string json) {
  return [json = std::move(json)](GtkApp&, WebviewWindow&, const nlohmann::json&) -> Result<std::string> {
    return json;
  };
}

FrameworkCommand path_text_operation(std::string operation) {
  return [operation = std::move(operation)](GtkApp&, WebviewWindow&, const nlohmann::json& args) {
    return run_path_command(operation, args);
  };
}

Result<std::string> resolve_directory_command(GtkApp& app, WebviewWindow&, const nlohmann::json& args) {
  return resolve_directory(user_folders(), app.context().configuration.identifier, args);
}

// The app module's listeners are for a mobile back button, and the menu, tray, image
// and resources modules have no page-side use here: those commands are answered as not
// provided.
CommandTable build_table() {
  // Keys have the form "plugin:module|command", the same text the page sends as its command.
  CommandTable table{
      {"plugin:event|listen", listen},
      {"plugin:event|unlisten", unlisten},
      {"plugin:event|emit", emit},
      {"plugin:event|emit_to", emit_to},
      {"plugin:app|version", answer_text(&Configuration::version)},
      {"plugin:app|name", answer_text(&Configuration::product_name)},
      {"plugin:app|identifier", answer_text(&Configuration::identifier)},
      {"plugin:app|framework_version", answer_json(json_string(std::string(framework_version)))},
      // The program runs from its build or install folder, not from a package bundle.
      {"plugin:app|bundle_type", answer_json("null")},
      {"plugin:app|supports_multiple_windows", answer_json("true")},
      {"plugin:path|resolve_directory", resolve_directory_command},
  };
  // Adds one entry for each path operation, for example "plugin:path|join", each passing its
  // operation name to run_path_command.
  for (const char* operation : {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve"})
    table.emplace(std::string("plugin:path|") + operation, path_text_operation(operation));
  add_window_commands(table);
  add_webview_commands(table);
  return table;
}

const CommandTable& commands() {
  // A function-local static is initialised once, even with concurrent first calls.
  static const CommandTable table = build_table();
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
  // A handler that fails has its error text quoted with json_string before it is rejected.
  auto answer = it->second(app, window, args);
  if (answer)
    responder.resolve(std::move(*answer));
  else
    responder.reject(json_string(answer.error()));
}

}  // namespace tessvane::framework::gtk
