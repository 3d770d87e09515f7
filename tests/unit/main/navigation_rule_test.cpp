#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <regex>

#include "framework/fake/fake_app.hpp"
#include "framework/top_frame_rules.hpp"
#include "main/main_windows.hpp"

namespace tessvane::shell {
namespace {

// The top-frame rule list read as WebKit reads it: the last matching rule decides,
// "ignore-previous-rules" lifting the blocks before it.
bool blocked(const std::string& rule_list, const std::string& url) {
  bool block = false;
  for (const auto& rule : nlohmann::json::parse(rule_list)) {
    const std::regex filter(rule["trigger"]["url-filter"].get<std::string>(), std::regex::icase);
    if (!std::regex_search(url, filter)) continue;
    block = rule["action"]["type"] == "block";
  }
  return block;
}

// The window's declarative rule is built from the same host as its navigation handler:
// every web address the handler refuses is blocked, every one it keeps is not.
TEST(TopFrameRuleList, BlocksExactlyTheWebAddressesTheNavigationHandlerRefuses) {
  const char* urls[] = {
      "https://board.example/", "http://board.example:9000/boards/x?y#z", "https://user:pw@board.example/x",
      "https://board.example.evil.test/", "https://evil.test/board.example/", "https://board.example@evil.test/",
      "https://sub.board.example/", "https://boardxexample/", "http://127.0.0.1:8080/", "http://127.0.0.10/",
      "http://127.0.0.1.evil.test/", "http://[::1]:9000/", "http://[::2]/", "http://localhost/",
  };
  for (const std::optional<std::string> host :
       {std::optional<std::string>("board.example"), std::optional<std::string>("127.0.0.1"),
        std::optional<std::string>("[::1]"), std::optional<std::string>()}) {
    const auto rule_list = framework::top_frame_rule_list(host);
    ASSERT_TRUE(rule_list) << host.value_or("(none)");
    for (const std::string url : urls) {
      framework::fake::FakeApp app;
      const auto parsed = platform::url::parse(url);
      ASSERT_TRUE(parsed) << url;
      // WebKit matches the address in its written-out form, as the parser gives it.
      EXPECT_EQ(blocked(*rule_list, parsed->href()), !navigation_allowed(app, host, *parsed))
          << host.value_or("(none)") << " " << url;
    }
  }
}

TEST(TopFrameRuleList, LeavesEverythingButTopFrameWebDocumentsAlone) {
  const auto rules = nlohmann::json::parse(*framework::top_frame_rule_list("board.example"));
  for (const auto& rule : rules) {
    EXPECT_EQ(rule["trigger"]["resource-type"], nlohmann::json::array({"document"}));
    EXPECT_EQ(rule["trigger"]["load-context"], nlohmann::json::array({"top-frame"}));
  }
  EXPECT_FALSE(blocked(rules.dump(), "mailto:someone@example.com"));
  EXPECT_FALSE(blocked(rules.dump(), "tessvane-app://localhost/editor.html"));
  EXPECT_FALSE(blocked(rules.dump(), "about:blank"));
}

TEST(TopFrameRuleList, AHostThePatternsCannotSayIsAnError) {
  const auto rule_list = framework::top_frame_rule_list("bo ard");
  ASSERT_FALSE(rule_list);
  EXPECT_EQ(rule_list.error(), "the host bo ard cannot be matched by a navigation rule");
}

}  // namespace
}  // namespace tessvane::shell
