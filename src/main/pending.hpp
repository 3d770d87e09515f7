#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <utility>

namespace tessvane::shell {

// The board address a deep link asked for before a window could show it; the next
// `target` call takes it.
struct Pending {
  std::mutex lock;
  std::optional<std::string> address;

  void store(std::string text) {
    std::lock_guard guard(lock);
    address = std::move(text);
  }
  std::optional<std::string> take() {
    std::lock_guard guard(lock);
    return std::exchange(address, std::nullopt);
  }
};

}  // namespace tessvane::shell
