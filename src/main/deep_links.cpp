#include "main/deep_links.hpp"

#include "editor/editor_window.hpp"
#include "editor/same_origin.hpp"
#include "main/base_url.hpp"
#include "main/build_constants.hpp"
#include "main/pending.hpp"
#include "main/window_visibility.hpp"
#include "platform/json_document.hpp"

namespace tessvane::shell {
namespace {

// The host is compared byte for byte: the own scheme keeps a host's letter case,
// so EDIT is a board path there.
bool is_edit_link(const platform::url::Url& url) { return url.host && *url.host == "edit"; }

std::optional<platform::url::Url> first_url(std::string_view payload_json) {
  const auto list = platform::parse_json_document(payload_json);
  if (!list || !list->is_array() || list->empty() || !list->front().is_string()) return std::nullopt;
  return platform::url::parse(list->front().get<std::string>());
}

// Whether `address` is on the host of the base address, as the URL parser reads
// both: a link's text glued onto the base address can begin another host there
// (tessvane:.example/ after a base without a path, tessvane:@example/ after one with
// a port), and such an address is no board address.
bool on_base_host(std::string_view address, std::string_view base) {
  const auto parsed = platform::url::parse(address);
  const auto parsed_base = platform::url::parse(base);
  return parsed && parsed_base && parsed->host == parsed_base->host;
}

}  // namespace

std::optional<editor::EditorRequest> read_startup_deep_link(framework::App& app) {
  const auto list = app.deep_link().current();
  if (!list || !*list || (*list)->empty()) return std::nullopt;
  const auto url = platform::url::parse((*list)->front());
  if (!url || url->scheme == "file") return std::nullopt;
  if (is_edit_link(*url)) return editor::editor_request_from_query(*url);
  app.state<Pending>().store(deep_link_target(*url));
  return std::nullopt;
}

void handle_open_url(framework::App& app, const std::string& payload_json) {
  const auto url = first_url(payload_json);
  if (!url || url->scheme == "file") return;
  if (is_edit_link(*url)) {
    // Posted from here, not from a thread of its own: the loop runs what is posted
    // in the order it was posted, so links open in the order they came, and still
    // only after the listener has returned.
    open_editor_later(app, editor::editor_request_from_query(*url));
    return;
  }
  auto target = deep_link_target(*url);
  if (app.window("main"))
    show_main_window(app, std::move(target));
  else
    app.state<Pending>().store(std::move(target));
}

std::string deep_link_target(const platform::url::Url& url) {
  const std::string base = target_base_url();
  if (url.scheme == "http" || url.scheme == "https") {
    const std::string text = url.href();
    if (editor::same_origin(text, base)) return text;
    if (base == public_base_url && editor::same_origin(text, mesh_base_url)) return text;
    return base;
  }
  std::string path;
  // An empty host (tessvane:///boards/x) is no host: the path alone follows the base.
  if (url.host && !url.host->empty()) path += "/" + *url.host;
  path += url.pathname();
  if (url.query) path += "?" + *url.query;
  if (url.fragment) path += "#" + *url.fragment;
  if (path.empty() || path == "/") return base;
  std::string address = base + path;
  return on_base_host(address, base) ? address : base;
}

void open_editor_later(framework::App& app, editor::EditorRequest request) {
  (void)app.run_on_main_thread(editor::open_editor_task(app, std::move(request)));
}

}  // namespace tessvane::shell
