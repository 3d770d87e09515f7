#include "editor/json_text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessvane::editor {
namespace {

TEST(JsonStringTest, SameBytesAsTheJsonLibrary) {
  std::string every_ascii;
  for (int byte = 0; byte < 0x80; ++byte) every_ascii.push_back(static_cast<char>(byte));
  for (const std::string& text : {std::string(), every_ascii, std::string("caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82\"\\\n"),
                                 std::string("\"ends with an escape\n")}) {
    EXPECT_EQ(json_string(text), nlohmann::json(text).dump()) << text;
  }
}

// Runs are found eight bytes at a time: an escape at any place in or across those
// words, after a long run, or next to another must come out the same (and the bytes
// just past the special ones, a blank and DEL, stay as they are).
TEST(JsonStringTest, EscapesAtEveryPlaceOfAWord) {
  for (const char special : {'"', '\\', '\n', '\x01', '\x1f', ' ', '\x7f'}) {
    for (std::size_t place = 0; place < 24; ++place) {
      std::string text = "abcdefghijklmnopqrstuvwx\xC3\xA9yz";
      text[place] = special;
      EXPECT_EQ(json_string(text), nlohmann::json(text).dump()) << static_cast<int>(special) << " at " << place;
      text.insert(place, 1, special);
      EXPECT_EQ(json_string(text), nlohmann::json(text).dump()) << "two of " << static_cast<int>(special) << " at " << place;
    }
  }
  const std::string long_run = std::string(100000, 'x') + "\"" + std::string(3, 'y');
  EXPECT_EQ(json_string(long_run), nlohmann::json(long_run).dump());
}

}  // namespace
}  // namespace tessvane::editor
