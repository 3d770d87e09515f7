#include <gtest/gtest.h>

#include "framework/accelerator_text.hpp"

namespace tessvane::framework {
namespace {

TEST(X11Accelerator, WritesModifiersInAnglesAndTheKeyByItsX11Name) {
  struct Case {
    const char* text;
    const char* accelerator;
  } const cases[] = {
      {"Alt+Shift+Space", "<Alt><Shift>space"},
      {"CmdOrCtrl+N", "<Control>n"},
      {"CmdOrCtrl+Shift+W", "<Control><Shift>w"},
      {"ctrl+alt+k", "<Control><Alt>k"},
      {"Super+Enter", "<Super>Return"},
      {"F5", "F5"},
      {"Ctrl+PageDown", "<Control>Page_Down"},
      {"Ctrl+1", "<Control>1"},
      {"Alt+grave", "<Alt>grave"},
  };
  for (const auto& c : cases) {
    const auto converted = x11_accelerator(c.text);
    ASSERT_TRUE(converted) << c.text << ": " << converted.error();
    EXPECT_EQ(*converted, c.accelerator) << c.text;
  }
}

TEST(X11Accelerator, RefusesTextsThatAreNoCombination) {
  for (const char* text : {"", "Ctrl+", "+K", "Ctrl++K", "Hyper+K", "Ctrl+Shift"})
    EXPECT_FALSE(x11_accelerator(text)) << text;
  EXPECT_EQ(x11_accelerator("Hyper+K").error(), "unknown modifier \"Hyper\"");
}

}  // namespace
}  // namespace tessvane::framework
