#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/status.hpp"
#include "platform/url/url.hpp"

namespace tessvane::framework {

// A webview window: one native window carrying one web view under the window's own
// label. Every operation may be called from any thread; it is carried out on the
// main thread, and a query waits for its answer.
class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual Status show() = 0;
  virtual Status hide() = 0;
  virtual Status set_focus() = 0;
  virtual Result<bool> is_focused() = 0;
  virtual Result<bool> is_visible() = 0;
  virtual Status navigate(const std::string& url) = 0;
  // Runs a script in the page's own world; the outcome is not awaited.
  virtual Status eval(const std::string& script) = 0;
};

// Decides for each navigation of a window's page: true loads it in the window.
using NavigationHandler = std::function<bool(const platform::url::Url&)>;

struct DownloadRequested {
  std::string url;
  std::filesystem::path destination;  // proposed; the handler may replace it
};
struct DownloadFinished {
  std::string url;
  // Where the file was written; for a failed download, where it was to go.
  std::optional<std::filesystem::path> path;
  bool success = false;
  std::string failure;  // why a failed download failed, in the web engine's words
};
// Called when a download is requested (may change the destination) and when it has
// finished; false cancels a requested download.
struct DownloadHandlers {
  std::function<bool(Window&, DownloadRequested&)> requested;
  std::function<bool(Window&, const DownloadFinished&)> finished;
};

struct WindowOptions {
  std::string label;
  std::string page;  // key of an embedded page, e.g. "index.html"
  std::string title;
  double inner_width = 800;
  double inner_height = 600;
  // The colour the window shows before its page has painted ("#rrggbb"): the page's
  // own first colour, so that the first frame already matches it.
  std::optional<std::string> background;
  NavigationHandler on_navigation;  // empty: every navigation is allowed
  // With a navigation handler: the one host whose web addresses the handler keeps in
  // the window, taken from the same input as the handler. The top frame's web
  // addresses of every other host are refused before their request leaves and go to
  // the handler; sign-in requests of other hosts are cancelled.
  std::optional<std::string> web_host;
  std::optional<DownloadHandlers> on_download;
};

}  // namespace tessvane::framework
