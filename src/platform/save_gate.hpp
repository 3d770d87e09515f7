#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/unique_fd.hpp"

namespace tessvane::platform {

// How long the end of the process waits for the saves under way.
constexpr std::chrono::seconds save_end_bound{30};

// The saves under way in the process, and its end: once the end has begun no save
// starts, and the end waits a while for the saves that did.
class SaveGate {
 public:
  // One save under way, from its entry until the pass goes.
  class Pass {
   public:
    Pass(SaveGate& gate, std::uint64_t id) : gate_(&gate), id_(id) {}
    Pass(Pass&& other) noexcept : gate_(std::exchange(other.gate_, nullptr)), id_(other.id_) {}
    Pass& operator=(Pass&&) = delete;
    ~Pass();
    // The temporary file the save writes first (its name in `folder`, which the
    // gate keeps open), so that an end that cannot wait for it removes it.
    void set_temporary(int folder, const std::string& temporary);
    // The temporary is gone or has taken its place.
    void clear_temporary();

   private:
    SaveGate* gate_;
    std::uint64_t id_;
  };

  // The gate of every save of this process.
  static SaveGate& process();

  // A pass for a save of `path`; none once the end has begun.
  std::optional<Pass> enter(const std::string& path);
  // Lets no further save in.
  void close();
  // Closes, then waits up to `bound` (no longer than an earlier drain's bound) for
  // the saves under way. Those still running then have their temporary files
  // removed, and one line each goes to standard error (once per save); their paths
  // are returned.
  std::vector<std::string> drain(std::chrono::milliseconds bound);

 private:
  struct Running {
    std::string path;
    UniqueFd folder;
    std::string temporary;  // empty while there is none
    bool reported = false;
  };

  void leave(std::uint64_t id);
  void set_temporary(std::uint64_t id, UniqueFd folder, const std::string& temporary);

  std::mutex mutex_;
  std::condition_variable all_left_;
  bool closed_ = false;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  std::uint64_t last_id_ = 0;
  std::map<std::uint64_t, Running> running_;
};

// The process's end: its saves under way finish, within save_end_bound.
void finish_saves_before_exit();

}  // namespace tessvane::platform
