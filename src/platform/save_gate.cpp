#include "platform/save_gate.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace tessvane::platform {

SaveGate::Pass::~Pass() {
  if (gate_) gate_->leave(id_);
}

void SaveGate::Pass::set_temporary(int folder, const std::string& temporary) {
  // A descriptor of its own: the save closes its folder when it ends, which may be
  // while the end is removing what the save left.
  gate_->set_temporary(id_, UniqueFd(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), temporary);
}

void SaveGate::Pass::clear_temporary() { gate_->set_temporary(id_, UniqueFd(), {}); }

SaveGate& SaveGate::process() {
  // Never destroyed: saves on pool threads may still leave while the process exits.
  static SaveGate* gate = new SaveGate();
  return *gate;
}

std::optional<SaveGate::Pass> SaveGate::enter(const std::string& path) {
  std::lock_guard lock(mutex_);
  if (closed_) return std::nullopt;
  const std::uint64_t id = ++last_id_;
  running_.emplace(id, Running{path, {}});
  return Pass(*this, id);
}

void SaveGate::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
}

void SaveGate::leave(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  running_.erase(id);
  if (running_.empty()) all_left_.notify_all();
}

void SaveGate::set_temporary(std::uint64_t id, UniqueFd folder, const std::string& temporary) {
  std::lock_guard lock(mutex_);
  if (const auto it = running_.find(id); it != running_.end()) {
    it->second.folder = std::move(folder);
    it->second.temporary = temporary;
  }
}

std::vector<std::string> SaveGate::drain(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  closed_ = true;
  // Every wait of the end ends by the first one's bound, so that two ways of ending
  // at once do not wait twice.
  const auto until = std::chrono::steady_clock::now() + bound;
  if (!deadline_ || until < *deadline_) deadline_ = until;
  std::vector<std::string> unfinished;
  if (all_left_.wait_until(lock, *deadline_, [&] { return running_.empty(); })) return unfinished;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(bound).count();
  for (auto& [id, save] : running_) {
    unfinished.push_back(save.path);
    if (save.reported) continue;
    save.reported = true;
    // The temporary's name is this save's alone: when it has already taken the
    // file's place, nothing of that name is left to remove.
    const bool replacing = !save.temporary.empty();
    if (replacing) ::unlinkat(save.folder.get(), save.temporary.c_str(), 0);
    std::fprintf(stderr, "save: quitting before the save of %s finished (waited %lld s); %s\n", save.path.c_str(),
                 static_cast<long long>(seconds),
                 replacing ? "the file keeps its old content" : "the file may hold part of the new content");
  }
  std::fflush(stderr);
  return unfinished;
}

void finish_saves_before_exit() {
  SaveGate::process().drain(std::chrono::duration_cast<std::chrono::milliseconds>(save_end_bound));
}

}  // namespace tessvane::platform
