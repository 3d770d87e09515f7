// The floor for start-up time: a bare WebKitGTK window, no framework (only the
// application's web view settings), that loads one address (a URL or a local HTML file)
// and prints the seconds from process start to the end of that load, then exits. It
// also writes "load-finished <unix epoch ms> <uri>" to standard error, the line the
// application writes with TESSVANE_TRACE_LOADS, so that one script times both from
// outside. With --stay the window stays open after the load (the floor for idle
// wake-ups and memory) until the process is ended.
//
// --bridge and --watch inject the application's two script sets as it does into every
// page, so that a page that calls the bridge does the same work in both: --bridge the
// bridge object in the page's world and its relay with a message handler in the
// framework's world, which answers the splash page's `target` call with ANSWER (a
// JSON text); --watch the unload watch with its handler.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/gtk/invoke_channel.hpp"
#include "framework/gtk/unload_watch.hpp"
#include "framework/gtk/view_settings.hpp"

// The application's scripts, as its build embeds them.
namespace tessvane::config {
std::vector<std::pair<std::string_view, std::string_view>> bridge_scripts();
}
namespace tessvane::framework::gtk {
std::vector<std::pair<std::string_view, std::string_view>> relay_script();
}

namespace {

// The kernel keeps the process's start in clock ticks since boot (field 22 of
// /proc/self/stat); the command name in field 2 may hold blanks, so fields are
// counted after its closing parenthesis.
double seconds_since_process_start() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  for (int i = 3; i < 22; ++i) fields >> field;
  unsigned long long start_ticks = 0;
  fields >> start_ticks;
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return now.tv_sec + now.tv_nsec / 1e9 - static_cast<double>(start_ticks) / sysconf(_SC_CLK_TCK);
}

int exit_status = 1;
bool stay = false;
std::string bridge_answer;

void add_script(WebKitUserContentManager* manager, std::string_view text, const char* world) {
  const std::string source(text);
  auto* script = world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world,
                                                          nullptr, nullptr)
                       : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
}

gboolean on_bridge_call(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(message), bridge_answer.c_str());
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

void inject_bridge(WebKitUserContentManager* manager) {
  using namespace tessvane::framework::gtk;
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, channel_handler, channel_world);
  const std::string signal = std::string("script-message-with-reply-received::") + channel_handler;
  g_signal_connect(manager, signal.c_str(), G_CALLBACK(on_bridge_call), nullptr);
  for (const auto& [name, text] : relay_script()) add_script(manager, text, channel_world);
  for (const auto& [name, text] : tessvane::config::bridge_scripts()) add_script(manager, text, nullptr);
}

void inject_watch(WebKitUserContentManager* manager) { tessvane::framework::gtk::install_unload_watch(manager); }

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::system_clock::now().time_since_epoch());
  const char* uri = webkit_web_view_get_uri(view);
  std::fprintf(stderr, "load-finished %lld %s\n", static_cast<long long>(now.count()), uri ? uri : "");
  std::fflush(stderr);
  if (exit_status != 2) {
    std::printf("%.3f\n", seconds_since_process_start());
    std::fflush(stdout);
    exit_status = 0;
  }
  if (!stay || exit_status == 2) gtk_main_quit();
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "bench_bare_webview: %s: %s\n", uri, error->message);
  exit_status = 2;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  bool bridge = false, watch = false;
  int arg = 1;
  for (; arg < argc - 1; ++arg) {
    const std::string option = argv[arg];
    if (option == "--stay") {
      stay = true;
    } else if (option == "--bridge" && arg + 1 < argc - 1) {
      bridge = true;
      bridge_answer = argv[++arg];
    } else if (option == "--watch") {
      watch = true;
    } else {
      break;
    }
  }
  if (arg != argc - 1) {
    std::fprintf(stderr, "usage: bench_bare_webview [--stay] [--bridge ANSWER] [--watch] URL|FILE.html\n");
    return 2;
  }
  GFile* target = g_file_new_for_commandline_arg(argv[argc - 1]);
  gchar* uri = g_file_get_uri(target);
  g_object_unref(target);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  WebKitUserContentManager* scripts = webkit_user_content_manager_new();
  if (bridge) inject_bridge(scripts);
  if (watch) inject_watch(scripts);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(scripts);
  g_object_unref(scripts);
  tessvane::framework::gtk::apply_view_settings(WEBKIT_WEB_VIEW(view));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), uri);
  g_free(uri);
  gtk_widget_show_all(window);
  gtk_main();
  return exit_status;
}
