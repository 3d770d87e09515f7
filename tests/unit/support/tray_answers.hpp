#pragma once
#include <unistd.h>

#include <climits>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/unit/support/http_test_server.hpp"

namespace tessvane::testing {

inline std::string this_machine() {
  char name[HOST_NAME_MAX + 1] = {};
  ::gethostname(name, sizeof name - 1);
  return name;
}

// A tray answer with this machine listening to `count` boards: its state line grows
// by about a hundred bytes a board.
inline Answer many_boards_answer(int count) {
  nlohmann::json boards = nlohmann::json::array();
  nlohmann::json listeners = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const std::string slug = "board-" + std::to_string(i);
    boards.push_back({{"slug", slug}, {"title", slug}, {"url", "https://b.example/" + slug}});
    listeners.push_back({{"session", this_machine() + ":1"}, {"scopeKind", "board"}, {"scope", slug}});
  }
  return {200, {{"Content-Type", "application/json"}}, nlohmann::json{{"boards", boards}, {"listeners", listeners}}.dump()};
}

}  // namespace tessvane::testing
