/*
 * `parse_event_target` accepts either a bare string label or an object with a "kind". Kinds are
 * matched case-sensitively from a fixed set, so "webviewWindow" and "App" fail. "Any" needs no
 * label and yields none. The other accepted kinds need a string "label". An empty string, a
 * number, null or an object with only a label are all refused.
 */
#include "framework/event_target.hpp"

#include <gtest/gtest.h>

namespace tessvane::framework {
namespace {

using nlohmann::json;

TEST(EventTarget, TakesALabelOrAKindWithALabel) {
  struct Case {
    json target;
    bool ok;
    std::optional<std::string> label;
  } const cases[] = {
      {"editor", true, "editor"},
      {{{"kind", "WebviewWindow"}, {"label", "main-2"}}, true, "main-2"},
      {{{"kind", "Window"}, {"label", "main"}}, true, "main"},
      {{{"kind", "Webview"}, {"label", "main"}}, true, "main"},
      {{{"kind", "AnyLabel"}, {"label", "editor"}}, true, "editor"},
      {{{"kind", "Any"}}, true, std::nullopt},
      {"", false, std::nullopt},
      {{{"kind", "WebviewWindow"}}, false, std::nullopt},
      {{{"kind", "WebviewWindow"}, {"label", 7}}, false, std::nullopt},
      {{{"kind", "webviewWindow"}, {"label", "main"}}, false, std::nullopt},
      {{{"kind", "App"}}, false, std::nullopt},
      {{{"label", "main"}}, false, std::nullopt},
      {json(), false, std::nullopt},
      {42, false, std::nullopt},
  };
  // The label is read only after the success flag has matched, since `ASSERT_EQ` stops the test at
  // the first wrong flag.
  for (const auto& c : cases) {
    const auto target = parse_event_target(c.target);
    ASSERT_EQ(target.has_value(), c.ok) << c.target;
    if (c.ok) {
      EXPECT_EQ(target->label, c.label) << c.target;
    }
  }
}

}  // namespace
}  // namespace tessvane::framework
