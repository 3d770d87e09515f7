#include "framework/gtk/deep_link.hpp"

#include "framework/deep_link_list.hpp"

namespace tessvane::framework::gtk {

Result<std::optional<std::vector<std::string>>> GtkDeepLink::current() {
  if (!registered_) return fail("the deep-link facility is not registered");
  std::lock_guard lock(mutex_);
  return current_;
}

void GtkDeepLink::on_open_url(std::function<void(const std::string& payload_json)> listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

void GtkDeepLink::launched(const std::vector<std::string>& uris) {
  if (!registered_) return;
  auto urls = parsed_url_list(uris);
  if (urls.empty()) return;
  std::lock_guard lock(mutex_);
  current_ = std::move(urls);
}

void GtkDeepLink::received(const std::vector<std::string>& uris) {
  if (!registered_) return;
  auto urls = parsed_url_list(uris);
  if (urls.empty()) return;
  const auto payload = url_list_json(urls);
  std::vector<std::function<void(const std::string&)>> listeners;
  {
    std::lock_guard lock(mutex_);
    current_ = std::move(urls);
    // Copied under the lock, so a listener added meanwhile cannot disturb the loop below.
    listeners = listeners_;
  }
  // Listeners run without the lock, so that one may read the current list.
  for (const auto& listener : listeners) listener(payload);
  (void)app_.emit("deep-link://new-url", payload);
}

}  // namespace tessvane::framework::gtk
