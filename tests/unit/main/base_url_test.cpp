#include <gtest/gtest.h>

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
  env.set("TESSVANE_URL", "http://h\xff/");
  EXPECT_EQ(target_base_url(), public_base_url);
}

TEST(BaseUrl, SeesEachChangeOfTheEnvironment) {
  testing::ScopedEnv env;
  env.set("TESSVANE_URL", "http://one");
  EXPECT_EQ(target_base_url(), "http://one");
  env.set("TESSVANE_URL", "http://two/");
  EXPECT_EQ(target_base_url(), "http://two");
}

}  // namespace
}  // namespace tessvane::shell
