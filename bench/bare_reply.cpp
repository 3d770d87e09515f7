// The floor for an answer through the bridge: a bare WebKitGTK window, no framework
// (only the application's web view settings), whose page asks a script-message handler
// for a text file and gets its text back in the handler's reply. Each line "go" on
// standard input runs one request in the page and prints the milliseconds the page
// waited, from its postMessage to the text as a JS string. The file is read once, at
// start: the floor holds the text in memory.
//
// --transfer picks how the reply carries the text (the alternatives that were weighed
// for the framework's own answers):
//   string      the text itself, jsc_value_new_string (the default: the floor)
//   json        the text as a JSON string literal, parsed by the page with JSON.parse
//   from-json   a value built from that JSON text by jsc_value_new_from_json
//   pieces      the JSON text in replies of at most 512 KiB that the page asks for in
//               turn and parses once joined
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/gtk/view_settings.hpp"

namespace {

enum class Transfer { String, Json, FromJson, Pieces };
Transfer transfer = Transfer::String;
std::string text;
std::string json;
WebKitWebView* view = nullptr;
constexpr std::size_t piece_size = 512 * 1024;

std::string json_literal(const std::string& value) {
  std::string out = "\"";
  for (const unsigned char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

JSCValue* string_value(JSCContext* context, const char* data, std::size_t size) {
  GBytes* bytes = g_bytes_new_static(data, size);
  JSCValue* value = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  return value;
}

// A request is the offset of the piece wanted; a report is {ms: …}.
gboolean on_message(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCContext* context = jsc_value_get_context(message);
  if (jsc_value_is_object(message)) {
    JSCValue* ms = jsc_value_object_get_property(message, "ms");
    std::printf("%.1f\n", jsc_value_to_double(ms));
    std::fflush(stdout);
    g_object_unref(ms);
    JSCValue* none = jsc_value_new_null(context);
    webkit_script_message_reply_return_value(reply, none);
    g_object_unref(none);
    return TRUE;
  }
  JSCValue* value = nullptr;
  switch (transfer) {
    case Transfer::String: value = string_value(context, text.data(), text.size()); break;
    case Transfer::Json: value = string_value(context, json.data(), json.size()); break;
    case Transfer::FromJson: value = jsc_value_new_from_json(context, json.c_str()); break;
    case Transfer::Pieces: {
      const auto offset = static_cast<std::size_t>(jsc_value_to_double(message));
      std::size_t end = std::min(json.size(), offset + piece_size);
      while (end < json.size() && (static_cast<unsigned char>(json[end]) & 0xC0) == 0x80) --end;
      JSCValue* piece = string_value(context, json.data() + offset, end - offset);
      JSCValue* next = jsc_value_new_number(context, static_cast<double>(end));
      value = jsc_value_new_array(context, JSC_TYPE_VALUE, piece, JSC_TYPE_VALUE, next, G_TYPE_NONE);
      g_object_unref(piece);
      g_object_unref(next);
      break;
    }
  }
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
  return TRUE;
}

const char* page_script() {
  switch (transfer) {
    case Transfer::Json:
      return "(v) => JSON.parse(v)";
    case Transfer::Pieces:
      return "async (first) => { let text = '', at = 0, total = window.__size;"
             "  for (;;) { const [piece, next] = at === 0 ? first : await window.webkit.messageHandlers.bare.postMessage(at);"
             "    text += piece; at = next; if (at >= total) break; }"
             "  return JSON.parse(text); }";
    default:
      return "(v) => v";
  }
}

gboolean on_line(GIOChannel* channel, GIOCondition, gpointer) {
  gchar* line = nullptr;
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  g_free(line);
  const std::string script =
      "(async () => { const h = window.webkit.messageHandlers.bare; const finish = " + std::string(page_script()) +
      "; window.__size = " + std::to_string(json.size()) +
      "; const started = performance.now(); const reply = await h.postMessage(0);"
      " const value = await finish(reply); const ms = performance.now() - started;"
      " if (typeof value !== 'string' || value.length === 0) throw new Error('no text');"
      " await h.postMessage({ ms }); })();";
  webkit_web_view_evaluate_javascript(view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  return G_SOURCE_CONTINUE;
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::printf("ready\n");
  std::fflush(stdout);
  GIOChannel* input = g_io_channel_unix_new(STDIN_FILENO);
  g_io_add_watch(input, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP), on_line, nullptr);
  g_io_channel_unref(input);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  const char* file = nullptr;
  bool usable = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--transfer=string") transfer = Transfer::String;
    else if (argument == "--transfer=json") transfer = Transfer::Json;
    else if (argument == "--transfer=from-json") transfer = Transfer::FromJson;
    else if (argument == "--transfer=pieces") transfer = Transfer::Pieces;
    else if (!argument.starts_with("--") && !file) file = argv[i];
    else usable = false;
  }
  if (!file || !usable) {
    std::fprintf(stderr, "usage: bench_bare_reply [--transfer=string|json|from-json|pieces] FILE\n");
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    std::fprintf(stderr, "bench_bare_reply: cannot read %s\n", file);
    return 2;
  }
  json = json_literal(text);

  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, "bare", nullptr);
  g_signal_connect(manager, "script-message-with-reply-received::bare", G_CALLBACK(on_message), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", manager, nullptr));
  tessvane::framework::gtk::apply_view_settings(view);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  webkit_web_view_load_html(view, "<!doctype html><title>bare</title><p>bare</p>", "http://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
