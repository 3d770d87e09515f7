/*
 * Keeps each window's saved geometry in one JSON file keyed by window label. Reading is lenient
 * and drops whatever is not a complete state. Saving re-reads the file, overlays the given labels
 * and replaces the file whole through a temporary in the same folder. The restore helpers then
 * raise a too-small size and check whether the saved corner still lies on a monitor.
 */
#include "framework/window_state_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/io_error.hpp"
#include "platform/json_document.hpp"
#include "platform/small_file.hpp"
#include "platform/temporary_file.hpp"

namespace tessvane::framework {
namespace {

using nlohmann::json;

Status write_all(int descriptor, std::string_view text) {
  // write may store fewer bytes than asked, so the rest is written until none is left; a call
  // interrupted by a signal (EINTR) is retried rather than failing.
  while (!text.empty()) {
    const auto written = ::write(descriptor, text.data(), text.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail(platform::io_error_text(errno));
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

Status replace_file(const std::filesystem::path& file, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (error) return fail("cannot create " + file.parent_path().string() + ": " + error.message());
  // The temporary and the rename work in the folder opened here, wherever it is
  // moved meanwhile, so that nothing is left in it.
  const platform::UniqueFd folder = platform::open_folder(file.parent_path().string());
  if (!folder) return fail("cannot write " + file.string() + ": " + platform::io_error_text(errno));
  const std::string name = file.filename().string();
  // What a process that was killed mid-write left goes first.
  platform::remove_stale_temporaries(folder.get(), name);
  std::string temporary;
  platform::UniqueFd descriptor = platform::create_temporary_in(folder.get(), name, temporary);
  if (!descriptor) return fail("cannot write " + file.string() + ": " + platform::io_error_text(errno));
  auto written = write_all(descriptor.get(), text);
  // fsync comes before the rename so the new content is on disk before it takes the file's name;
  // each later step runs only while written still holds success, so the first error is the one
  // reported.
  if (written && ::fsync(descriptor.get()) != 0) written = fail(platform::io_error_text(errno));
  // release hands the descriptor to close here so it is not closed a second time; a failing close
  // is recorded only when nothing failed before it.
  if (::close(descriptor.release()) != 0 && written) written = fail(platform::io_error_text(errno));
  if (written && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0)
    written = fail(platform::io_error_text(errno));
  if (!written) {
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    return fail("cannot write " + file.string() + ": " + written.error());
  }
  return {};
}

}  // namespace

json window_state_json(const SavedWindowState& state) {
  return {{"width", state.width},         {"height", state.height},
          {"x", state.x},                 {"y", state.y},
          {"maximized", state.maximized}, {"fullscreen", state.fullscreen}};
}

std::optional<SavedWindowState> window_state_from_json(const json& value) {
  if (!value.is_object()) return std::nullopt;
  const auto integer = [&](const char* key) -> std::optional<std::int64_t> {
    const auto it = value.find(key);
    // is_number_integer rejects 800.5 and "800", so a hand-edited non-integer drops the whole
    // entry.
    if (it == value.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<std::int64_t>();
  };
  const auto flag = [&](const char* key) -> std::optional<bool> {
    const auto it = value.find(key);
    if (it == value.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
  };
  const auto width = integer("width"), height = integer("height"), x = integer("x"), y = integer("y");
  const auto maximized = flag("maximized"), fullscreen = flag("fullscreen");
  // All six fields must be present; an entry missing y is left out rather than defaulted.
  if (!width || !height || !x || !y || !maximized || !fullscreen) return std::nullopt;
  return SavedWindowState{*width, *height, *x, *y, *maximized, *fullscreen};
}

SavedWindowStates parse_window_states(std::string_view text) {
  const auto document = platform::parse_json_document(text);
  SavedWindowStates states;
  if (!document || !document->is_object()) return states;
  for (const auto& [label, value] : document->items())
    if (auto state = window_state_from_json(value)) states.emplace(label, *state);
  return states;
}

std::string window_states_text(const SavedWindowStates& states) {
  json document = json::object();
  for (const auto& [label, state] : states) document[label] = window_state_json(state);
  // The replace handler writes invalid UTF-8 in a label as replacement characters instead of
  // throwing; indent 2 and the final newline keep the file readable by hand.
  return document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

SavedWindowStates read_window_states(const std::filesystem::path& file) {
  const auto text = platform::read_small_file(file.string());
  if (!text) return {};
  return parse_window_states(*text);
}

Status save_window_states(const std::filesystem::path& file, const SavedWindowStates& states) {
  // Re-reading first keeps other labels: with main and editor in the file, saving only main leaves
  // editor's entry as it was.
  auto merged = read_window_states(file);
  for (const auto& [label, state] : states) merged[label] = state;
  return replace_file(file, window_states_text(merged));
}

SavedWindowState clamped_to_minimum(SavedWindowState state) {
  state.width = std::max(state.width, min_restored_width);
  state.height = std::max(state.height, min_restored_height);
  return state;
}

bool position_on_screen(const SavedWindowState& state, const std::vector<ScreenArea>& monitors) {
  return std::ranges::any_of(monitors, [&](const ScreenArea& area) {
    // Half-open like the monitor area: a corner at x equal to area.x + area.width is already off
    // that monitor.
    return state.x >= area.x && state.x < area.x + area.width && state.y >= area.y &&
           state.y < area.y + area.height;
  });
}

}  // namespace tessvane::framework
