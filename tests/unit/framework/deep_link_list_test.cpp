/*
 * `parsed_url_list` drops entries that do not parse, such as "not a url" and "", and keeps the
 * rest in order, rewritten by the parser. In the https case the scheme and host are lowercased and
 * the default port 443 is removed. `url_list_json` writes them as a compact JSON array, and "[]"
 * when there are none.
 */
#include <gtest/gtest.h>

#include "framework/deep_link_list.hpp"

namespace tessvane::framework {
namespace {

TEST(DeepLinkList, KeepsTheUrlsThatParseInOrderAsTheParserWritesThem) {
  const auto urls = parsed_url_list({"tessvane://boards/x?y=1#top", "not a url", "HTTPS://Board.Example:443/a",
                                     "file:///tmp/a%20b.txt", "tessvane:boards/x", ""});
  EXPECT_EQ(urls, (std::vector<std::string>{"tessvane://boards/x?y=1#top", "https://board.example/a",
                                            "file:///tmp/a%20b.txt", "tessvane:boards/x"}));
  EXPECT_EQ(url_list_json(urls),
            R"(["tessvane://boards/x?y=1#top","https://board.example/a","file:///tmp/a%20b.txt","tessvane:boards/x"])");
  EXPECT_EQ(url_list_json({}), "[]");
}

}  // namespace
}  // namespace tessvane::framework
