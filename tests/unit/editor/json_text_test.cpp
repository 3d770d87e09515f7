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

TEST(JsonStringTest, ArrayOfStrings) {
  for (const std::vector<std::string>& texts :
       {std::vector<std::string>{}, {""}, {"a", "", "b \"c\"\n\x1f"}, {"\xC3\xA9"}}) {
    EXPECT_EQ(json_string_array(texts), nlohmann::json(texts).dump());
  }
}

}  // namespace
}  // namespace tessvane::editor
