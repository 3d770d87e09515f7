#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/status.hpp"

namespace tessvane::framework {

// URLs the system hands to the application: its own-scheme links, web links and
// files (as file: URLs), each list in the order the system gave it.
class DeepLink {
 public:
  virtual ~DeepLink() = default;
  // The launch URLs, or the latest list handed over since; none when the
  // application was started without any.
  virtual Result<std::optional<std::vector<std::string>>> current() = 0;
  // Called with each list handed over while the application runs, as the JSON
  // array of URL texts that pages receive as the event "deep-link://new-url".
  virtual void on_open_url(std::function<void(const std::string& payload_json)> listener) = 0;
};

}  // namespace tessvane::framework
