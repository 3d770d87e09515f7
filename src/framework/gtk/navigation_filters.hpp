#pragma once
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/gtk/gobject_ptr.hpp"

namespace tessvane::framework::gtk {

// Where the application's filter store is kept: its cache folder, or the user's
// runtime folder when the cache folder cannot be written (a filter compiled nowhere
// would leave navigations to be refused only once answered). With neither usable,
// the cache folder, whose store then reports the failure.
std::string navigation_filter_folder(const std::string& identifier);

// The compiled content rule lists that refuse a window's top-frame web documents of
// other hosts than its web host: each distinct list is taken from a store in
// `folder`, or compiled into it when missing there, once per run and asynchronously.
// On the main thread.
class NavigationFilters {
 public:
  // `widened_for`, when given, is a host that every filter lets through as well: a
  // deliberately wrong filter, with which the tests see the window's own check at
  // the answer catch what the filter missed.
  NavigationFilters(std::string folder, std::optional<std::string> widened_for);

  // Calls `ready` once with the compiled filter for the web host, or with null when
  // there is none (the first such failure of the run is printed on standard error).
  using Ready = std::function<void(WebKitUserContentFilter*)>;
  void request(const std::optional<std::string>& web_host, Ready ready);

 private:
  struct Entry {
    ContentFilterPtr filter;
    bool failed = false;
    std::vector<Ready> waiting;
  };
  struct PendingFilter;
  void loaded(std::unique_ptr<PendingFilter> pending, GAsyncResult* result);
  void compiled(std::unique_ptr<PendingFilter> pending, GAsyncResult* result);
  void settle(Entry& entry, const std::string& failure);
  static void on_loaded(GObject* store, GAsyncResult* result, gpointer pending);
  static void on_compiled(GObject* store, GAsyncResult* result, gpointer pending);

  std::string folder_;
  std::optional<std::string> widened_for_;
  GObjectPtr<WebKitUserContentFilterStore> store_;
  std::map<std::optional<std::string>, Entry> entries_;
  bool failure_reported_ = false;
};

}  // namespace tessvane::framework::gtk
