/*
 * Tests how the board service's base address is read from TESSVANE_URL. target_base_url reads the
 * variable on every call, removes each trailing slash and falls back to the public address when
 * the variable is unset or not valid UTF-8. base_address_report yields the start-up lines: one
 * naming the address in use, plus a warning when the value is not an absolute http or https
 * address or is not UTF-8. Each case sets or unsets the variable through its own ScopedEnv.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "main/base_url.hpp"
#include "main/build_constants.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::shell {
namespace {

TEST(BaseUrl, UnsetMeansThePublicService) {
  testing::ScopedEnv env;
  env.unset("TESSVANE_URL");
  EXPECT_EQ(target_base_url(), public_base_url);
}

TEST(BaseUrl, TakesTheVariableWithEveryTrailingSlashRemoved) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8443/", "http://127.0.0.1:8443"},
      {"http://127.0.0.1:8443///", "http://127.0.0.1:8443"},
      {"", ""},
      {"/", ""},
      {"http://host/ ", "http://host/ "},
      {" http://host", " http://host"},
  };
  for (const auto& [value, expected] : cases) {
    testing::ScopedEnv env;
    env.set("TESSVANE_URL", value);
    EXPECT_EQ(target_base_url(), expected) << "TESSVANE_URL=" << value;
  }
}

TEST(BaseUrl, TextThatIsNotUnicodeMeansThePublicService) {
  testing::ScopedEnv env;
  // The byte 0xff cannot occur in UTF-8, so the whole value is dropped rather than partly used.
  env.set("TESSVANE_URL", "http://h\xff/");
  EXPECT_EQ(target_base_url(), public_base_url);
}

// No value is cached: the second read sees the second setting, with its slash removed.
TEST(BaseUrl, SeesEachChangeOfTheEnvironment) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", "http://one");
  EXPECT_EQ(target_base_url(), "http://one");
  env.set("TESSVANE_URL", "http://two/");
  EXPECT_EQ(target_base_url(), "http://two");
}

TEST(BaseUrl, StartUpNamesTheAddressAndWarnsOfOneThatIsNoWebAddress) {
  const std::string warning_tail = " is not an absolute http or https address";
  // The first line always quotes the address in use, after slash removal, with letter case kept as
  // given. A bare host, an empty value, ftp and file all get the warning as well. A line break is
  // printed escaped and draws no warning. A non-UTF-8 value names the public address and gets its
  // own warning.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"https://Board.example:8443/", {"tessvane: board service at \"https://Board.example:8443\""}},
      {"http://127.0.0.1:9", {"tessvane: board service at \"http://127.0.0.1:9\""}},
      {"board.example", {"tessvane: board service at \"board.example\"",
                         "tessvane: warning: TESSVANE_URL \"board.example\"" + warning_tail}},
      {"", {"tessvane: board service at \"\"", "tessvane: warning: TESSVANE_URL \"\"" + warning_tail}},
      {"ftp://board.example", {"tessvane: board service at \"ftp://board.example\"",
                               "tessvane: warning: TESSVANE_URL \"ftp://board.example\"" + warning_tail}},
      {"file:///srv/board", {"tessvane: board service at \"file:///srv/board\"",
                             "tessvane: warning: TESSVANE_URL \"file:///srv/board\"" + warning_tail}},
      // The address parser drops line breaks, as the page's own fetch does.
      {"http://h\n", {"tessvane: board service at \"http://h\\n\""}},
      {"http://h\xff/", {"tessvane: board service at \"" + std::string(public_base_url) + "\"",
                         "tessvane: warning: TESSVANE_URL is not valid UTF-8 and is not used"}},
  };
  for (const auto& [value, expected] : cases) {
    testing::ScopedEnv env;
    env.set("TESSVANE_URL", value);
    EXPECT_EQ(base_address_report(), expected) << "TESSVANE_URL=" << value;
  }
  testing::ScopedEnv env;
  // With the variable unset, only the line naming the public address appears, with no warning.
  env.unset("TESSVANE_URL");
  EXPECT_EQ(base_address_report(),
            (std::vector<std::string>{"tessvane: board service at \"" + std::string(public_base_url) + "\""}));
}

}  // namespace
}  // namespace tessvane::shell
