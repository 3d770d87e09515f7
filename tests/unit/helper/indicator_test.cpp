/*
 * Tests the tray indicator helper, whose menu is rebuilt whenever show_line accepts a new state
 * line. Weak references count how many of those menus are finalized, which shows that each
 * replaced menu is released. Repeated, non-object and unparsable lines must leave the current menu
 * alone. The custom main starts GTK before any test, since the indicator needs a display.
 */
#include "helper/indicator.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tessvane::helper {
namespace {

// Only the questions count varies, so two calls with the same count give identical lines and
// different counts give different lines.
std::string state_line(int questions) {
  return "{\"conn\":\"ok\",\"listening\":[{\"questions\":" + std::to_string(questions) +
         ",\"review\":0,\"staged\":0,\"title\":\"Alpha\",\"url\":\"https://b.example/alpha\",\"work\":0}],"
         "\"notifications\":true,\"pending\":true,\"recent\":[]}";
}

void count_finalized(GtkWidget* menu, int& finalized) {
  // The weak-reference callback runs when the menu is finalized and increments the counter passed
  // to it as user data.
  g_object_weak_ref(G_OBJECT(menu), [](gpointer count, GObject*) { ++*static_cast<int*>(count); }, &finalized);
}

TEST(Indicator, EveryMenuARedrawReplacesIsReleased) {
  int finalized = 0;
  {
    Indicator indicator;
    count_finalized(indicator.menu(), finalized);
    for (int questions = 1; questions <= 5; ++questions) {
      ASSERT_TRUE(indicator.show_line(state_line(questions)));
      count_finalized(indicator.menu(), finalized);
    }
    // Six menus are watched, the first one plus five redraws; the five replaced ones must already
    // be gone while the indicator still lives.
    EXPECT_EQ(finalized, 5) << "the five menus replaced so far";
  }
  EXPECT_EQ(finalized, 6) << "and the last one with the item";
}

TEST(Indicator, TheItemCarriesTheApplicationsName) {
  Indicator indicator;
  EXPECT_STREQ(app_indicator_get_title(indicator.item()), "Tessvane");
}

TEST(Indicator, ALineLikeTheOneShownOrNotAnObjectIsNotDrawn) {
  Indicator indicator;
  ASSERT_TRUE(indicator.show_line(state_line(2)));
  GtkWidget* shown = indicator.menu();
  // Each of these three lines returns false and draws nothing, so the menu pointer stays the one
  // shown.
  EXPECT_FALSE(indicator.show_line(state_line(2)));
  EXPECT_FALSE(indicator.show_line("[1,2]"));
  EXPECT_FALSE(indicator.show_line("not json"));
  EXPECT_EQ(indicator.menu(), shown);
  EXPECT_TRUE(indicator.show_line(state_line(3)));
  EXPECT_NE(indicator.menu(), shown);
}

}  // namespace
}  // namespace tessvane::helper

int main(int argc, char** argv) {
  // gtk_init_check returns false when no display can be opened; the run then exits with 1 instead
  // of running tests that would fail.
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "the helper's tests need a display\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
