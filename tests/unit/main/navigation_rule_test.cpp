#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "framework/fake/fake_app.hpp"
#include "framework/top_frame_rules.hpp"
#include "main/main_windows.hpp"
#include "tests/unit/support/content_rules.hpp"

namespace tessvane::shell {
namespace {

using testing::ContentRules;

std::vector<std::string> hosts_of(const std::optional<std::string>& host) {
  return host ? std::vector<std::string>{*host} : std::vector<std::string>{};
}

// The window's declarative rule is built from the same host as its navigation handler:
// every web address the handler refuses is blocked, every one it keeps is not. The
// base hosts are prefixes and suffixes of each other and of the addresses' hosts, and
// the addresses' user information spells them; a base host with capitals (taken from
// an address of another scheme) is no web address's host.
TEST(TopFrameRuleList, BlocksExactlyTheWebAddressesTheNavigationHandlerRefuses) {
  const char* urls[] = {
      "https://board.example/", "http://board.example:9000/boards/x?y#z", "https://user:pw@board.example/x",
      "https://board.example.evil.test/", "https://evil.test/board.example/", "https://board.example@evil.test/",
      "https://sub.board.example/", "https://boardxexample/", "http://127.0.0.1:8080/", "http://127.0.0.10/",
      "http://127.0.0.1.evil.test/", "http://[::1]:9000/", "http://[::2]/", "http://localhost/",
      "http://board.example:1@evil.test/", "http://board.example:1@evil.test:9000/x", "http://board.example:@evil.test/",
      "http://x:board.example@evil.test/", "http://board.example%3A1@evil.test/", "http://board.example:1%40@evil.test/",
      "http://board.example:80/", "https://board.example:443/x", "http://BOARD.EXAMPLE/", "http://board.example./",
      "http://board.example\\@evil.test/", "http://evil.test#@board.example/", "http://evil.test?@board.example/",
      "http://127.0.0.1:1@127.0.0.2:8080/x", "http://127.0.0.1:8080@127.0.0.2/", "http://127.0.0.1@127.0.0.2/",
      "http://someone:pw@127.0.0.1:8080/x", "http://0x7f.0.0.1/", "http://27.0.0.1/", "http://[::1]:1@[::2]/",
      "http://[::1]@evil.test/", "http://[::10]/", "http://[0::1]:1/", "http://someone@[::1]/", "http://example/",
  };
  const std::vector<std::optional<std::string>> base_hosts = {
      "board.example", "example", "board.example.evil.test", "127.0.0.1", "127.0.0.10", "27.0.0.1",
      "[::1]", "[::10]", "Board.Example", std::nullopt};
  for (const auto& host : base_hosts) {
    const auto rule_list = framework::top_frame_rule_list(hosts_of(host));
    ASSERT_TRUE(rule_list) << host.value_or("(none)");
    const ContentRules rules(*rule_list);
    for (const std::string url : urls) {
      framework::fake::FakeApp app;
      const auto parsed = platform::url::parse(url);
      ASSERT_TRUE(parsed) << url;
      // WebKit matches the address in its written-out form, as the parser gives it.
      EXPECT_EQ(rules.blocks(parsed->href()), !navigation_allowed(app, host, *parsed))
          << host.value_or("(none)") << " " << url << " as " << parsed->href();
    }
  }
}

TEST(TopFrameRuleList, LeavesEverythingButTopFrameWebDocumentsAlone) {
  const auto rule_list = framework::top_frame_rule_list({"board.example"});
  const auto rules = nlohmann::json::parse(*rule_list);
  for (const auto& rule : rules) {
    EXPECT_EQ(rule["trigger"]["resource-type"], nlohmann::json::array({"document"}));
    EXPECT_EQ(rule["trigger"]["load-context"], nlohmann::json::array({"top-frame"}));
  }
  const ContentRules reader(*rule_list);
  EXPECT_FALSE(reader.blocks("mailto:someone@example.com"));
  EXPECT_FALSE(reader.blocks("tessvane-app://localhost/editor.html"));
  EXPECT_FALSE(reader.blocks("about:blank"));
}

TEST(TopFrameRuleList, EachHostGivenIsLetThrough) {
  const ContentRules rules(*framework::top_frame_rule_list({"board.example", "127.0.0.2"}));
  EXPECT_FALSE(rules.blocks("https://board.example/"));
  EXPECT_FALSE(rules.blocks("http://127.0.0.2:8080/x"));
  EXPECT_TRUE(rules.blocks("http://127.0.0.1/"));
}

TEST(TopFrameRuleList, AHostThePatternsCannotSayIsAnError) {
  const auto rule_list = framework::top_frame_rule_list({"bo ard"});
  ASSERT_FALSE(rule_list);
  EXPECT_EQ(rule_list.error(), "the host bo ard cannot be matched by a navigation rule");
}

}  // namespace
}  // namespace tessvane::shell
