/*
 * Checks parse_form_urlencoded against a table of query strings. Each one must decode into its
 * name/value pairs in input order, with repeated names kept.
 */
#include <gtest/gtest.h>

#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One query string and the pairs it must decode to.
struct FormCase {
  std::string_view input;
  Pairs expected;
};

class FormUrlencoded : public testing::TestWithParam<FormCase> {};

TEST_P(FormUrlencoded, DecodesPairsInOrder) {
  EXPECT_EQ(parse_form_urlencoded(GetParam().input), GetParam().expected);
}

// A literal '+' becomes a space, but "%2B" decodes to '+'. Invalid or cut-off UTF-8 becomes
// U+FFFD. Malformed escapes stay as written. Empty segments between '&' are dropped. A name
// without '=' gets an empty value, and only the first '=' splits a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormUrlencoded,
    testing::Values(
        FormCase{"", {}},
        FormCase{"a=1&b=2&a=3", {{"a", "1"}, {"b", "2"}, {"a", "3"}}},
        FormCase{"title=a+b%20c", {{"title", "a b c"}}},
        FormCase{"artifact=%2B5&x=+5", {{"artifact", "+5"}, {"x", " 5"}}},
        FormCase{"a+b=c+d", {{"a b", "c d"}}},
        FormCase{"p%61th=/x", {{"path", "/x"}}},
        FormCase{"v=%FF", {{"v", "\xEF\xBF\xBD"}}},
        FormCase{"v=%C3%A9%C3", {{"v", "\xC3\xA9\xEF\xBF\xBD"}}},
        FormCase{"v=%zz%4", {{"v", "%zz%4"}}},
        FormCase{"flag&path=", {{"flag", ""}, {"path", ""}}},
        FormCase{"&&a=1&&", {{"a", "1"}}},
        FormCase{"=v", {{"", "v"}}},
        FormCase{"a=b=c", {{"a", "b=c"}}},
        FormCase{"a=%26%3D", {{"a", "&="}}}));

}  // namespace
}  // namespace tessvane::platform::url
