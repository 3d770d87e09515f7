#include <gtest/gtest.h>

#include "platform/text.hpp"

namespace tessvane::platform {
namespace {

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain ascii text, longer than eight", "plain ascii text, longer than eight"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xE2\x82", "\xEF\xBF\xBD"},                        // a truncated sequence is one replacement
      {"\xE2\x82" "abcdefgh", "\xEF\xBF\xBD" "abcdefgh"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // overlong: every byte
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {std::string("nul\0byte", 8), std::string("nul\0byte", 8)},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(utf8_lossy(in), out);
    EXPECT_EQ(is_valid_utf8(in), in == out);
  }
}

TEST(TrimUnicode, RemovesUnicodeWhiteSpaceAtBothEnds) {
  EXPECT_EQ(trim_unicode(" \t\n x y \r\n"), "x y");
  EXPECT_EQ(trim_unicode("\xE3\x80\x80" "x" "\xC2\xA0"), "x");  // ideographic space, no-break space
  EXPECT_EQ(trim_unicode("\xE2\x80\x8B" "x"), "\xE2\x80\x8B" "x");  // zero-width space is no white space
  EXPECT_EQ(trim_unicode("   "), "");
}

TEST(QuotedLiteral, EscapesLikeADebugString) {
  EXPECT_EQ(quoted_literal("a\"b\\c\td\re\nf\x01g\x7f"), R"("a\"b\\c\td\re\nf\u{1}g\u{7f}")");
}

TEST(QuotedLiteral, EscapesTheC1ControlsAndKeepsOtherCharacters) {
  struct Case {
    std::string_view text;
    std::string_view literal;
  } const cases[] = {
      {"a\xC2\x80" "b", R"("a\u{80}b")"},
      {"\xC2\x85\xC2\x9F", R"("\u{85}\u{9f}")"},
      {"\xC2\xA0\xC2\x7F", "\"\xC2\xA0\xC2\\u{7f}\""},  // no-break space; a lone lead byte before DEL
      {"\xC3\xA9\xE2\x80\x94", "\"\xC3\xA9\xE2\x80\x94\""},  // é and an em dash stay as they are
      {"\xC2", "\"\xC2\""},
      {"\x80\x9F", "\"\x80\x9F\""},  // bytes that are no character pass unchanged
  };
  for (const auto& c : cases) EXPECT_EQ(quoted_literal(c.text), c.literal) << c.literal;
}

}  // namespace
}  // namespace tessvane::platform
