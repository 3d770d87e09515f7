#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <filesystem>
#include <fstream>

#include "config/context.hpp"
#include "framework/asset_protocol.hpp"
#include "framework/page_links.hpp"

namespace tessvane::framework {
namespace {

const std::filesystem::path web = TESSVANE_SOURCE_DIR "/web";
// The build bundles the editor component and the editor page here; they are embedded
// beside the files of web/, the page in place of its source there.
const std::filesystem::path web_generated = TESSVANE_WEB_GENERATED;

std::string file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string served(const Assets& assets, std::string_view path) {
  const auto asset = serve_asset(assets, path);
  EXPECT_TRUE(asset) << path;
  return asset ? std::string(asset->bytes.begin(), asset->bytes.end()) : "";
}

TEST(AssetProtocol, ServesPagesWithTheFallbackOrder) {
  const auto assets = config::embedded_assets();
  const std::string index = file(web / "index.html"), editor = file(web_generated / "editor.html");
  const std::pair<const char*, const std::string*> cases[] = {
      {"", &index},           {"/", &index},           {"/index.html", &index},
      {"/index.html/", &index}, {"/editor", &editor},  {"/editor.html", &editor},
      {"/ed%69tor.html", &editor}, {"/missing.js", &index}, {"/%FF", &index},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(served(assets, path), *expected) << path;
}

TEST(AssetProtocol, ContentTypesFollowTheExtension) {
  EXPECT_EQ(content_type_for("index.html"), "text/html");
  EXPECT_EQ(content_type_for("codeedit-2.mjs"), "text/javascript");
  EXPECT_EQ(content_type_for("tessvane-icons.js"), "text/javascript");
  EXPECT_EQ(content_type_for("codeedit-2.css"), "text/css");
  const auto assets = config::embedded_assets();
  EXPECT_EQ(serve_asset(assets, "/missing.js")->content_type, "text/html");
}

TEST(AssetProtocol, WithoutAnIndexAMissingKeyIsAnError) {
  const Assets empty;
  const auto result = serve_asset(empty, "/x%20y");
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "asset not found: x y");
}

std::string digest_of(const std::string& content) {
  unsigned char hash[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(content.data(), content.size(), hash, &length, EVP_sha256(), nullptr);
  unsigned char encoded[64];
  const int n = EVP_EncodeBlock(encoded, hash, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), n) + "'";
}

TEST(EmbeddedAssets, EveryWebFileIsCarriedWholeAndEveryScriptHasItsDigest) {
  const auto assets = config::embedded_assets();
  std::vector<std::string> expected_digests;
  std::size_t files = 0;
  for (const auto& folder : {web, web_generated}) {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      const auto name = entry.path().filename().string();
      if (folder == web && std::filesystem::exists(web_generated / name)) continue;
      ++files;
      const auto content = file(entry.path());
      const auto stored = assets.get("/" + name);
      ASSERT_TRUE(stored) << name;
      EXPECT_EQ(std::string(stored->begin(), stored->end()), content) << name;
      if (name.ends_with(".js") || name.ends_with(".mjs")) expected_digests.push_back(digest_of(content));
    }
  }
  EXPECT_EQ(assets.list().size(), files);
  std::vector<std::string> digests(assets.script_digests().begin(), assets.script_digests().end());
  std::sort(digests.begin(), digests.end());
  std::sort(expected_digests.begin(), expected_digests.end());
  EXPECT_EQ(digests, expected_digests);
  for (const auto& d : digests) EXPECT_EQ(d.size(), 53u);
  EXPECT_EQ(assets.digests_for("/index.html").size(), digests.size());
}

TEST(EmbeddedAssets, TheEditorComponentIsServedUnderItsOwnNames) {
  const auto assets = config::embedded_assets();
  for (const char* name : {"codeedit-2.mjs", "codeedit-2.css"})
    EXPECT_EQ(served(assets, std::string("/") + name), file(web_generated / name)) << name;
  // Module scripts come first among the digests, then the classic ones.
  const std::vector<std::string> expected = {digest_of(file(web_generated / "codeedit-2.mjs")),
                                             digest_of(file(web / "tessvane-icons.js"))};
  EXPECT_EQ(std::vector<std::string>(assets.script_digests().begin(), assets.script_digests().end()), expected);
}

// A page's own scripts are inside it as it is embedded: every file it loads from its
// origin has a key of its own.
TEST(EmbeddedAssets, EveryFileAPageLoadsIsCarried) {
  const auto assets = config::embedded_assets();
  for (const char* page : {"/index.html", "/editor.html"}) {
    const auto html = assets.get(page);
    ASSERT_TRUE(html) << page;
    for (const auto& key : page_links(std::string(html->begin(), html->end())))
      EXPECT_TRUE(assets.get(key)) << page << " loads " << key;
  }
}

}  // namespace
}  // namespace tessvane::framework
