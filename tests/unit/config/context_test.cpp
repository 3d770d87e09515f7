/*
 * Checks that generate_context_thread, built over the embedded assets, carries the expected
 * identity, configuration flags, facility settings, package fields, window icon, authority rule
 * and assets. Checks that generate_context puts the bridge script first among seven page scripts,
 * and that parse_semantic_version accepts only three-part versions.
 */
#include <gtest/gtest.h>

#include "config/context.hpp"

namespace tessvane::config {
namespace {

TEST(GenerateContext, CarriesTheIdentityAndConfiguration) {
  const auto context = generate_context_thread(embedded_assets());
  const auto& c = context.configuration;
  EXPECT_EQ(c.product_name, "Tessvane");
  EXPECT_EQ(c.version, "0.2.1");
  EXPECT_EQ(c.identifier, "com.brodune.tessvane");
  EXPECT_EQ(c.front_end_folder, "../src");
  EXPECT_EQ(c.packaging_icons, std::vector<std::string>{"icons/icon.icns"});
  EXPECT_FALSE(c.content_security_policy);
  EXPECT_FALSE(c.freeze_prototype);
  EXPECT_FALSE(c.serve_local_files);
  EXPECT_FALSE(c.isolated_command_messages);
  EXPECT_TRUE(c.global_bridge_object);
  // The whole dump text is compared, so the facility object must hold exactly this one entry and
  // no extra keys.
  EXPECT_EQ(context.facility_configuration.dump(), R"({"deep-link":{"desktop":{"schemes":["tessvane"]}}})");

  const auto& p = context.package;
  EXPECT_EQ(p.name, "Tessvane");
  EXPECT_EQ(std::tie(p.version.major, p.version.minor, p.version.patch), std::make_tuple(0u, 2u, 1u));
  EXPECT_EQ(p.authors, "");
  EXPECT_EQ(p.description, "Tessvane as a standalone macOS app");
  EXPECT_EQ(p.package_name, "tessvane-desktop");

  EXPECT_EQ(context.default_window_icon.width, 512u);
  EXPECT_EQ(context.default_window_icon.height, 512u);
  // The icon's pixels take four bytes each: 512 × 512 × 4 = 1,048,576.
  EXPECT_EQ(context.default_window_icon.rgba.size(), 1'048'576u);
  EXPECT_EQ(context.authority.rule().allowed.size(), 92u);
  EXPECT_TRUE(context.assets.get("/index.html"));
}

TEST(GenerateContext, PageScriptsStartWithTheBridgeAndTheFacilitiesTestForIt) {
  const auto context = generate_context(embedded_assets());
  // The loop below assumes exactly seven scripts. It checks that every script from index 1 on also
  // mentions the bridge object that script 0 defines.
  ASSERT_EQ(context.page_scripts.size(), 7u);
  EXPECT_NE(context.page_scripts[0].find("__TESSVANE__"), std::string_view::npos);
  for (std::size_t i = 1; i < 7; ++i)
    EXPECT_NE(context.page_scripts[i].find("__TESSVANE__"), std::string_view::npos) << i;
}

TEST(SemanticVersion, ParsesOnlyWellFormedVersions) {
  EXPECT_TRUE(framework::parse_semantic_version("0.2.1"));
  EXPECT_EQ(framework::parse_semantic_version("1.2.3-rc.1+b5")->pre_release, "rc.1");
  // The rejected cases are an empty string, two parts, four parts, a leading zero, letters, and a
  // "-" or "+" with nothing after it.
  for (const char* bad : {"", "0.2", "0.2.1.4", "01.2.3", "a.b.c", "1.2.3-", "1.2.3+"})
    EXPECT_FALSE(framework::parse_semantic_version(bad)) << bad;
}

}  // namespace
}  // namespace tessvane::config
