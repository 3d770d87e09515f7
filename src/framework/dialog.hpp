#pragma once
#include <filesystem>
#include <functional>
#include <optional>

namespace tessvane::framework {

using PickedFile = std::function<void(std::optional<std::filesystem::path>)>;

class Dialog {
 public:
  virtual ~Dialog() = default;
  // Shows an open panel for one file and returns at once. Once the panel has closed
  // the callback runs on a short-lived thread of its own with the picked file, or
  // with nothing when the panel was cancelled.
  virtual void pick_file(PickedFile done) = 0;
};

}  // namespace tessvane::framework
