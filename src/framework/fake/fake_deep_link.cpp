/*
 * Holds the fake deep-link state behind one mutex: a settable answer for current and the
 * registered listeners. open_urls and deliver_payload call those listeners with a JSON payload.
 */
#include "framework/fake/fake_deep_link.hpp"

#include "framework/deep_link_list.hpp"

namespace tessvane::framework::fake {

// Returns a copy of whatever set_current stored, failure included. Before any call, it answers an
// empty optional, which stands for a launch without URLs.
Result<std::optional<std::vector<std::string>>> FakeDeepLink::current() {
  std::lock_guard lock(mutex_);
  return current_;
}

void FakeDeepLink::on_open_url(std::function<void(const std::string& payload_json)> listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

void FakeDeepLink::set_current(Result<std::optional<std::vector<std::string>>> answer) {
  std::lock_guard lock(mutex_);
  current_ = std::move(answer);
}

void FakeDeepLink::open_urls(const std::vector<std::string>& urls) {
  // The texts are stored and encoded exactly as given, without parsed_url_list, so a test controls
  // the precise payload.
  set_current(std::optional(urls));
  deliver_payload(url_list_json(urls));
}

// The listeners are copied under the lock and called outside it, so a listener may register
// another or read current without deadlock. A listener added during delivery misses this payload.
void FakeDeepLink::deliver_payload(const std::string& payload_json) {
  std::vector<std::function<void(const std::string&)>> listeners;
  {
    std::lock_guard lock(mutex_);
    listeners = listeners_;
  }
  for (const auto& listener : listeners) listener(payload_json);
}

std::size_t FakeDeepLink::listener_count() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

}  // namespace tessvane::framework::fake
