#pragma once
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/deep_link.hpp"

namespace tessvane::framework::fake {

// The deep-link facility of the fake application: a test sets what `current`
// answers and hands URL lists to the listeners as a later launch would.
class FakeDeepLink : public DeepLink {
 public:
  Result<std::optional<std::vector<std::string>>> current() override;
  void on_open_url(std::function<void(const std::string& payload_json)> listener) override;

  void set_current(Result<std::optional<std::vector<std::string>>> answer);
  // A hand-over: the list becomes the current one and every listener gets it.
  void open_urls(const std::vector<std::string>& urls);
  // Hands the listeners a payload as it is, to see what they make of a bad one.
  void deliver_payload(const std::string& payload_json);
  std::size_t listener_count() const;

 private:
  mutable std::mutex mutex_;
  Result<std::optional<std::vector<std::string>>> current_ = std::optional<std::vector<std::string>>{};
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace tessvane::framework::fake
