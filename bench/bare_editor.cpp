// The floor for the editor page's start: a bare WebKitGTK window, no framework (only
// the application's web view settings), that shows one file in the editor component.
// The component's module and style sheet and the file are read into memory before the
// window opens and served from there, as they are, under a scheme of its own; the page
// creates one code editor in the area the editor page gives it, attaches the file and,
// once that frame is drawn, reports the milliseconds since its navigation began. The
// program prints that figure and exits.
//   bench_bare_editor BUNDLE_DIR FILE
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "framework/gtk/view_settings.hpp"

namespace {

constexpr const char* scheme = "bench-editor";

// The editor page's editor area: right of its 248 px side bar, below its 38 px top bar
// and 34 px tab row.
constexpr const char* page_template = R"page(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>bare editor</title>
<link rel="stylesheet" href="/codeedit-2.css">
<style>
html, body { margin: 0; height: 100%; overflow: hidden; }
#editor { position: fixed; top: 72px; left: 248px; right: 0; bottom: 0; }
</style></head>
<body><div id="editor"></div>
<script type="module">
import { monaco, createCodeEditor, detectLanguage } from "/codeedit-2.mjs";
const name = @NAME@;
const text = await (await fetch("/file")).text();
const dark = matchMedia("(prefers-color-scheme: dark)").matches;
const editor = createCodeEditor(document.getElementById("editor"), { theme: dark ? "vs-dark" : "vs", model: null });
editor.setModel(monaco.editor.createModel(text, detectLanguage(name), monaco.Uri.file(name)));
editor.focus();
requestAnimationFrame(() => setTimeout(() => {
  performance.mark("editor-ready");
  webkit.messageHandlers.bench.postMessage(performance.getEntriesByName("editor-ready")[0].startTime);
}));
</script></body></html>
)page";

struct Served {
  std::string bytes;
  std::string type;
};
std::map<std::string, Served> files;
int exit_status = 1;

bool read_whole(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string json_string(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

void answer(WebKitURISchemeRequest* request, gpointer) {
  const auto found = files.find(webkit_uri_scheme_request_get_path(request));
  if (found == files.end()) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The bytes stay in the table for the program's life: no copy, nothing to free.
  GInputStream* stream =
      g_memory_input_stream_new_from_data(found->second.bytes.data(), found->second.bytes.size(), nullptr);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(found->second.bytes.size()));
  webkit_uri_scheme_response_set_content_type(response, found->second.type.c_str());
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void on_ready(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  std::printf("%.1f\n", jsc_value_to_double(value));
  std::fflush(stdout);
  exit_status = 0;
  gtk_main_quit();
}

gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) {
  std::fprintf(stderr, "bench_bare_editor: %s: %s\n", uri, error->message);
  gtk_main_quit();
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: bench_bare_editor BUNDLE_DIR FILE\n");
    return 2;
  }
  const std::string bundle = argv[1], file = argv[2];
  Served module{{}, "text/javascript"}, style{{}, "text/css"}, content{{}, "text/plain; charset=utf-8"};
  if (!read_whole(bundle + "/codeedit-2.mjs", module.bytes) || !read_whole(bundle + "/codeedit-2.css", style.bytes) ||
      !read_whole(file, content.bytes)) {
    std::fprintf(stderr, "bench_bare_editor: cannot read the bundle in %s or %s\n", bundle.c_str(), file.c_str());
    return 2;
  }
  std::string page = page_template;
  page.replace(page.find("@NAME@"), 6, json_string(file));
  files["/"] = {std::move(page), "text/html"};
  files["/codeedit-2.mjs"] = std::move(module);
  files["/codeedit-2.css"] = std::move(style);
  files["/file"] = std::move(content);

  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, scheme, answer, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme);

  WebKitUserContentManager* content_manager = webkit_user_content_manager_new();
  g_signal_connect(content_manager, "script-message-received::bench", G_CALLBACK(on_ready), nullptr);
  webkit_user_content_manager_register_script_message_handler(content_manager, "bench");

  // The editor window's inner size.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 860);
  GtkWidget* view = webkit_web_view_new_with_user_content_manager(content_manager);
  tessvane::framework::gtk::apply_view_settings(WEBKIT_WEB_VIEW(view));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), (std::string(scheme) + "://localhost/").c_str());
  gtk_widget_show_all(window);
  gtk_main();
  return exit_status;
}
