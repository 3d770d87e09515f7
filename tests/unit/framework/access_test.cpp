#include <gtest/gtest.h>

#include "config/access_rule.hpp"
#include "framework/access.hpp"

namespace tessvane::framework {
namespace {

TEST(GlobMatches, StarMatchesAnyRunCaseMatters) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  } const cases[] = {
      {"main", "main", true},      {"main", "main-2", false}, {"main-*", "main-", true},
      {"main-*", "main-2", true},  {"main-*", "main-a-very-long-label-indeed", true},
      {"main-*", "main2", false},  {"main-*", "Main-2", false}, {"*", "", true},
      {"a*b*c", "aXbYc", true},    {"a*b*c", "aXbY", false},   {"editor", "Editor", false},
  };
  for (const auto& c : cases) EXPECT_EQ(glob_matches(c.pattern, c.text), c.matches) << c.pattern << " ~ " << c.text;
}

TEST(RouteInvoke, OwnCommandsOnlyFromLocalPagesAndDefaultCommandsOnlyInGrantedWindows) {
  const AccessAuthority authority(config::resolved_access_rule());
  const CallOrigin splash{"main-7", "main-7", true, "tessvane-app://localhost/index.html"};
  const CallOrigin board{"main", "main", false, "https://board.example/"};
  const CallOrigin stranger{"mainly", "mainly", true, "tessvane-app://localhost/index.html"};
  const CallOrigin editor{"editor", "editor", true, "tessvane-app://localhost/editor.html"};

  struct Case {
    const char* command;
    const CallOrigin& origin;
    InvokeRoute route;
  } const cases[] = {
      {"target", splash, InvokeRoute::OwnCommand},
      {"anything_unknown", splash, InvokeRoute::OwnCommand},
      {"target", board, InvokeRoute::Refused},
      {"plugin:app|version", splash, InvokeRoute::FrameworkCommand},
      {"plugin:app|version", board, InvokeRoute::Refused},
      {"plugin:app|version", stranger, InvokeRoute::Refused},
      {"plugin:event|listen", editor, InvokeRoute::FrameworkCommand},
      {"plugin:window|set_title", splash, InvokeRoute::Refused},
      {"plugin:dialog|open", editor, InvokeRoute::Refused},
      {"plugin:opener|open_url", splash, InvokeRoute::Refused},
      {"plugin:App|version", splash, InvokeRoute::Refused},
  };
  for (const auto& c : cases) EXPECT_EQ(route_invoke(authority, c.command, c.origin), c.route) << c.command;
  EXPECT_EQ(not_allowed_text("plugin:dialog|open"), "Command plugin:dialog|open not allowed by ACL");
}

TEST(ResolvedAccessRule, GrantsTheNinetyTwoDefaultCommandsLocallyToThreeWindowPatterns) {
  const auto rule = config::resolved_access_rule();
  EXPECT_EQ(rule.allowed.size(), 92u);
  EXPECT_TRUE(rule.denied.empty());
  EXPECT_FALSE(rule.application_rule);
  std::map<std::string, int> per_module;
  for (const auto& [name, grants] : rule.allowed) {
    ASSERT_TRUE(name.starts_with("plugin:")) << name;
    ++per_module[name.substr(7, name.find('|') - 7)];
    ASSERT_EQ(grants.size(), 1u);
    EXPECT_TRUE(grants[0].local);
    EXPECT_EQ(grants[0].window_patterns, (std::vector<std::string>{"editor", "main", "main-*"}));
    EXPECT_TRUE(grants[0].webview_patterns.empty());
  }
  EXPECT_EQ(per_module, (std::map<std::string, int>{{"app", 8}, {"event", 4}, {"image", 5}, {"menu", 22},
                                                    {"path", 8}, {"resources", 1}, {"tray", 12},
                                                    {"webview", 4}, {"window", 28}}));
}

}  // namespace
}  // namespace tessvane::framework
