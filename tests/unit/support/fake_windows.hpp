#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "framework/fake/fake_app.hpp"

namespace tessvane::testing {

// A window of the fake application and what its queries answer.
struct WindowSetup {
  const char* label;
  bool visible = false;
  bool focused = false;
  bool fail_queries = false;
};

inline void add_windows(framework::fake::FakeApp& app, const std::vector<WindowSetup>& windows) {
  for (const auto& setup : windows) {
    ASSERT_TRUE(app.build_window({.label = setup.label}));
    auto window = app.fake_window(setup.label);
    window->visible = setup.visible;
    window->focused = setup.focused;
    window->fail_queries = setup.fail_queries;
  }
}

}  // namespace tessvane::testing
