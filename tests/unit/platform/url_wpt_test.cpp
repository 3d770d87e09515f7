/*
 * Runs the parser against two JSON tables from the web-platform-tests: the URL parsing table and
 * the host-to-ASCII table. Each object entry is parsed, with a base if it names one. The entry
 * must then either fail as marked or match every listed attribute. A parsed href must also parse
 * again to itself. Files are read from the folder named by the TESSVANE_TEST_DATA macro.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

// EXPECT rather than ASSERT, since a gtest ASSERT cannot be used in a function that returns a
// value; a file that fails to open is reported here before parsing is attempted.
nlohmann::json load_table(const char* name) {
  std::ifstream in(std::string(TESSVANE_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  return nlohmann::json::parse(in);
}

// The web-platform-tests table: every entry either fails to parse or gives each
// of the listed attributes exactly; a parsed href must parse again to itself.
TEST(UrlWpt, EveryTableCaseParsesAsExpected) {
  const auto table = load_table("urltestdata.json");
  int checked = 0;
  for (const auto& entry : table) {
    // Only objects are cases; other entries are skipped.
    if (!entry.is_object()) continue;
    const std::string input = entry.at("input");
    SCOPED_TRACE("input: " + input);
    std::optional<Url> base;
    // A null base means the input must parse as an absolute URL.
    if (!entry.at("base").is_null()) {
      base = parse(entry.at("base").get<std::string>());
      // An unparsable base ends the whole test, since later cases could not be trusted.
      ASSERT_TRUE(base) << "base does not parse";
    }
    const auto url = parse(input, base ? &*base : nullptr);
    // Counted before the outcome is checked, so failure cases count too.
    ++checked;
    // A missing "failure" key means the entry is expected to parse.
    if (entry.value("failure", false)) {
      EXPECT_FALSE(url) << "parsed as " << url->href();
      continue;
    }
    ASSERT_TRUE(url);
    EXPECT_EQ(url->href(), entry.at("href").get<std::string>());
    EXPECT_EQ(url->protocol(), entry.at("protocol").get<std::string>());
    EXPECT_EQ(url->username, entry.at("username").get<std::string>());
    EXPECT_EQ(url->password, entry.at("password").get<std::string>());
    EXPECT_EQ(url->host_and_port(), entry.at("host").get<std::string>());
    EXPECT_EQ(url->hostname(), entry.at("hostname").get<std::string>());
    EXPECT_EQ(url->port_text(), entry.at("port").get<std::string>());
    EXPECT_EQ(url->pathname(), entry.at("pathname").get<std::string>());
    EXPECT_EQ(url->search(), entry.at("search").get<std::string>());
    EXPECT_EQ(url->hash(), entry.at("hash").get<std::string>());
    // Only some entries list an origin, so it is compared only when present.
    if (entry.contains("origin")) {
      EXPECT_EQ(url->origin(), entry.at("origin").get<std::string>());
    }
    // Reparsed with no base: a correct href is absolute and must be a fixed point.
    const auto again = parse(url->href());
    ASSERT_TRUE(again) << "href does not parse again: " << url->href();
    EXPECT_EQ(again->href(), url->href());
  }
  // Guards against a table that loaded short or empty, where the loop would otherwise pass having
  // checked nothing.
  EXPECT_GT(checked, 800);
}

// The table of host cases, used the way its own runner does: as the host of
// "https://" + input + "/x".
TEST(UrlWpt, EveryToAsciiCaseGivesItsHostOrFails) {
  // Each entry gives an input host and its expected ASCII output, or null for a host that must be
  // rejected.
  const auto table = load_table("toascii.json");
  for (const auto& entry : table) {
    if (!entry.is_object()) continue;
    const std::string input = entry.at("input");
    SCOPED_TRACE("input: " + input);
    const auto url = parse("https://" + input + "/x");
    // A null output means the host is invalid, so the whole URL must fail.
    if (entry.at("output").is_null()) {
      EXPECT_FALSE(url) << "parsed as " << url->href();
      continue;
    }
    const std::string output = entry.at("output");
    ASSERT_TRUE(url);
    // host_and_port equal to hostname shows that no port came through.
    EXPECT_EQ(url->host_and_port(), output);
    EXPECT_EQ(url->hostname(), output);
    EXPECT_EQ(url->pathname(), "/x");
    // The rebuilt href must carry the converted host unchanged between the scheme and the path.
    EXPECT_EQ(url->href(), "https://" + output + "/x");
  }
}

}  // namespace
}  // namespace tessvane::platform::url
