/*
 * Gets, for each web host, a WebKit content filter built from the top-frame rules, and keeps one
 * entry per host, including none. request queues callbacks and starts at most one asynchronous job
 * per entry. The job first tries the store's already compiled list, and compiles the rules through
 * save only when that load fails. settle records the outcome and hands every waiting callback the
 * filter, or null. A PendingFilter carries the host and rules between these steps; each callback
 * takes ownership of it through its raw pointer.
 */
#include "framework/gtk/navigation_filters.hpp"

#include <cstdint>
#include <cstdio>
#include <memory>

#include "framework/top_frame_rules.hpp"
#include "framework/writable_folder.hpp"

namespace tessvane::framework::gtk {
namespace {

// The store keeps a compiled list under its identifier; a list of other rules gets
// another one.
std::string identifier_of(const std::string& rule_list) {
  // A 64-bit hash over every byte, xor then multiply, so the same rule text always gives the same
  // identifier. "navigation-" plus 16 hex digits fits the 32-byte buffer.
  std::uint64_t hash = 14695981039346656037ull;
  for (const unsigned char c : rule_list) hash = (hash ^ c) * 1099511628211ull;
  char identifier[32];
  std::snprintf(identifier, sizeof identifier, "navigation-%016llx", static_cast<unsigned long long>(hash));
  return identifier;
}

std::string folder_under(const char* base, const std::string& identifier) {
  GTextPtr path = GTextPtr::adopt(g_build_filename(base, identifier.c_str(), "navigation-filters", nullptr));
  return path.get();
}

}  // namespace

std::string navigation_filter_folder(const std::string& identifier) {
  const std::string cache = folder_under(g_get_user_cache_dir(), identifier);
  // Uses the first writable folder, trying the cache folder before the runtime one; if neither is
  // writable, it falls back to the cache path.
  return first_writable_folder({cache, folder_under(g_get_user_runtime_dir(), identifier)}).value_or(cache);
}

struct NavigationFilters::PendingFilter {
  NavigationFilters* filters;
  std::optional<std::string> web_host;
  std::string rule_list;
  std::string identifier;
};

NavigationFilters::NavigationFilters(std::string folder, std::optional<std::string> widened_for)
    : folder_(std::move(folder)), widened_for_(std::move(widened_for)) {}

void NavigationFilters::request(const std::optional<std::string>& web_host, Ready ready) {
  // No host (nullopt) is a key of its own, separate from every named host.
  auto [it, added] = entries_.try_emplace(web_host);
  auto& entry = it->second;
  // A settled entry answers at once and synchronously: with its filter, or with null after a
  // failure. Failures are never retried.
  if (entry.filter || entry.failed) {
    ready(entry.filter.get());
    return;
  }
  entry.waiting.push_back(std::move(ready));
  // Only the request that created the entry starts the work; later ones just wait for settle.
  if (!added) return;
  std::vector<std::string> hosts;
  if (web_host) hosts.push_back(*web_host);
  if (widened_for_) hosts.push_back(*widened_for_);
  const auto rule_list = top_frame_rule_list(hosts);
  if (!rule_list) {
    settle(entry, rule_list.error());
    return;
  }
  // The store is created on the first request that needs a filter.
  if (!store_) store_ = adopt(webkit_user_content_filter_store_new(folder_.c_str()));
  // A list compiled by an earlier run is taken as it is; only a missing or unreadable
  // one is compiled again.
  auto* pending = new PendingFilter{this, web_host, *rule_list, identifier_of(*rule_list)};
  webkit_user_content_filter_store_load(store_.get(), pending->identifier.c_str(), nullptr, on_loaded, pending);
}

void NavigationFilters::loaded(std::unique_ptr<PendingFilter> pending, GAsyncResult* result) {
  // The load's error is discarded: any failure, missing or unreadable, leads to compiling.
  auto filter = ContentFilterPtr::adopt(webkit_user_content_filter_store_load_finish(store_.get(), result, nullptr));
  if (filter) {
    // The entry is looked up again by host because the request's reference is not carried across
    // the asynchronous step.
    auto& entry = entries_[pending->web_host];
    entry.filter = std::move(filter);
    settle(entry, {});
    return;
  }
  GBytesPtr source = GBytesPtr::adopt(g_bytes_new(pending->rule_list.data(), pending->rule_list.size()));
  const std::string identifier = pending->identifier;
  // Ownership of the PendingFilter passes to on_compiled through the released pointer.
  webkit_user_content_filter_store_save(store_.get(), identifier.c_str(), source.get(), nullptr, on_compiled,
                                        pending.release());
}

void NavigationFilters::compiled(std::unique_ptr<PendingFilter> pending, GAsyncResult* result) {
  auto& entry = entries_[pending->web_host];
  GError* raw_error = nullptr;
  entry.filter = ContentFilterPtr::adopt(webkit_user_content_filter_store_save_finish(store_.get(), result, &raw_error));
  GErrorPtr error = GErrorPtr::adopt(raw_error);
  // The failure text matters only when no filter came back; "unknown error" covers a failure
  // without a GError.
  settle(entry, error ? error->message : "unknown error");
}

void NavigationFilters::settle(Entry& entry, const std::string& failure) {
  entry.failed = !entry.filter;
  // The warning is printed once per NavigationFilters, however many hosts fail.
  if (!entry.filter && !std::exchange(failure_reported_, true)) {
    std::fprintf(stderr,
                 "navigation filter not in place (%s): addresses of other hosts are refused when their answer "
                 "arrives, after their request was sent\n",
                 failure.c_str());
  }
  // waiting is emptied before the callbacks run, so each callback is called exactly once.
  for (auto& ready : std::exchange(entry.waiting, {})) ready(entry.filter.get());
}

void NavigationFilters::on_loaded(GObject*, GAsyncResult* result, gpointer data) {
  // The unique_ptr takes back ownership of the pointer given to the store call; loaded may hand it
  // on again.
  std::unique_ptr<PendingFilter> pending(static_cast<PendingFilter*>(data));
  auto* filters = pending->filters;
  filters->loaded(std::move(pending), result);
}

void NavigationFilters::on_compiled(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingFilter> pending(static_cast<PendingFilter*>(data));
  auto* filters = pending->filters;
  filters->compiled(std::move(pending), result);
}

}  // namespace tessvane::framework::gtk
