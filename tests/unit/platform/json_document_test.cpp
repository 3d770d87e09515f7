/*
 * Tests parse_json_document. Nesting is accepted up to json_depth_limit, counting arrays and
 * objects alike, and anything deeper is refused with too_deep set. Brackets inside strings do not
 * count toward depth. Other bad input is refused with the reader's own text, and with a repeated
 * key the later value wins.
 */
#include "platform/json_document.hpp"

#include <gtest/gtest.h>

namespace tessvane::platform {
namespace {

// For depth 3 this gives "[[[]]]".
std::string nested_arrays(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDocument, NestingUpToTheLimitIsReadAndDeeperIsRefused) {
  const auto deepest = parse_json_document(nested_arrays(json_depth_limit));
  ASSERT_TRUE(deepest) << deepest.error().text;
  // The deepest accepted value must also dump back to the same text.
  EXPECT_EQ(deepest->dump(), nested_arrays(json_depth_limit)) << "a value at the limit can be written back";

  // Objects count as arrays do, and so does a mix of both.
  std::string objects;
  // Objects json_depth_limit deep with a number innermost are accepted; wrapping them in one more
  // array goes one level over.
  for (std::size_t i = 0; i < json_depth_limit; ++i) objects += "{\"a\":";
  objects += "1" + std::string(json_depth_limit, '}');
  EXPECT_TRUE(parse_json_document(objects));
  EXPECT_TRUE(parse_json_document("[" + objects + "]").error().too_deep);

  // One level over and a depth of 100,000 must both fail with the same fixed text.
  for (const std::size_t depth : {json_depth_limit + 1, std::size_t{100'000}}) {
    const auto refused = parse_json_document(nested_arrays(depth));
    ASSERT_FALSE(refused) << depth;
    EXPECT_TRUE(refused.error().too_deep);
    EXPECT_EQ(refused.error().text, "nested deeper than the limit of 512 levels");
  }
  // A deep value that is also unfinished is refused for its depth, at once.
  EXPECT_TRUE(parse_json_document(std::string(1'000'000, '[')).error().too_deep);
}

TEST(JsonDocument, BracketsInsideStringsAreText) {
  // The brackets, the escaped quote and the '{' all sit inside one string, so the depth is only 1.
  const std::string text = "[\"" + std::string(2 * json_depth_limit, '[') + "\\\"[{\"]";
  const auto value = parse_json_document(text);
  ASSERT_TRUE(value) << value.error().text;
  EXPECT_EQ((*value)[0], std::string(2 * json_depth_limit, '[') + "\"[{");
}

TEST(JsonDocument, ATextThatIsNotOneDocumentIsRefusedInTheReadersWords) {
  struct Case {
    std::string text;
    std::string complaint;
  };
  // These cover a leading byte-order mark, text after the document, empty input and a number too
  // large for a double; none is a depth failure.
  for (const auto& [text, complaint] : std::initializer_list<Case>{
           {"\xEF\xBB\xBF{}", "parse error at line 1, column 1: a byte-order mark is not JSON"},
           {"{} x", "parse error at line 1, column 4: syntax error while parsing value - invalid literal; "
                    "last read: '{} x'; expected end of input"},
           {"", "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; "
                "expected '[', '{', or a literal"},
           {"1e400", "number overflow parsing '1e400'"},
       }) {
    const auto refused = parse_json_document(text);
    ASSERT_FALSE(refused) << text;
    EXPECT_FALSE(refused.error().too_deep);
    EXPECT_EQ(refused.error().text, complaint) << text;
  }
  // Surrounding whitespace is allowed, and with the key "a" given twice the value 2 is kept.
  EXPECT_EQ(*parse_json_document(" {\"a\":1,\"a\":2}\n"), (nlohmann::json{{"a", 2}})) << "the later key wins";
}

}  // namespace
}  // namespace tessvane::platform
