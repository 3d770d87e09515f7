#include "platform/lowercase.hpp"

#include <gtest/gtest.h>

namespace tessvane::platform {
namespace {

TEST(Lowercase, FullUnicodeLowerCasing) {
  const std::pair<std::string, std::string> cases[] = {
      {"HTTPS://Tessvane.APP", "https://tessvane.app"},
      {"https://ÉCOLE.test", "https://école.test"},
      {"İ", "i\xCC\x87"},           // one letter becomes two code points
      {"ΟΔΟΣ", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82"},  // a final sigma takes its final form, ς
      {"", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(to_lowercase(input), expected) << input;
}

}  // namespace
}  // namespace tessvane::platform
