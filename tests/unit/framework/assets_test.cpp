/*
 * Checks that Brotli-packed assets decode only to exactly their recorded size. Each entry is built
 * from text packed by `compressed`, and failures show up as the string "<nothing>". A corrupt file
 * is reported as an error rather than replaced by another page. `PreparedAssets` hands each
 * prepared file out once, and fills itself from the same-origin links of a page's markup.
 */
#include <gtest/gtest.h>

#include <brotli/encode.h>

#include <string>
#include <vector>

#include "framework/asset_protocol.hpp"
#include "framework/assets.hpp"
#include "framework/prepared_assets.hpp"

namespace tessvane::framework {
namespace {

// Packs `text` at quality 5 with the default window into a buffer of the encoder's worst-case
// bound plus 16 bytes. The encoder writes the real length back through `size`, and `out` is cut to
// it. A false return fails the calling test, but the buffer is still returned.
std::vector<std::uint8_t> compressed(const std::string& text) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(text.size()) + 16);
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size, out.data()));
  out.resize(size);
  return out;
}

// An absent result reads as "<nothing>", so a failed decode stays distinct from a file that
// decodes to "".
std::string text_of(const std::optional<std::vector<std::uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<nothing>";
}

TEST(Assets, AFileDecompressesToExactlyItsRecordedSize) {
  const std::string page(300'000, 'x'), empty;
  const auto page_bytes = compressed(page), empty_bytes = compressed(empty);
  struct Case {
    const char* name;
    AssetEntry entry;
    std::string expected;
  };
  // A size off by one in either direction is refused, so the decoded length must match exactly.
  // The truncated case keeps only the first half of the packed stream.
  const Case cases[] = {
      {"whole", {"/a.html", page_bytes, page.size()}, page},
      {"empty file", {"/e.html", empty_bytes, 0}, ""},
      {"recorded size too small", {"/a.html", page_bytes, page.size() - 1}, "<nothing>"},
      {"recorded size too large", {"/a.html", page_bytes, page.size() + 1}, "<nothing>"},
      {"truncated stream", {"/a.html", std::span(page_bytes).first(page_bytes.size() / 2), page.size()}, "<nothing>"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(decompress(c.entry)), c.expected) << c.name;
}

// The script entry keeps just the first 2 bytes of its stream. It still resolves by key, with a
// type taken from ".js", but serving it fails by name and does not fall back to "/index.html",
// which still decodes on its own.
TEST(Assets, ACorruptFileIsAnErrorNotTheSplashPage) {
  const auto index = compressed("<p>splash</p>"), script = compressed("let x = 1;\n");
  const Assets assets({{"/index.html", index, 13}, {"/app.js", std::span(script).first(2), 11}}, {});
  const auto found = resolve_asset(assets, "/app.js");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->content_type, "text/javascript");
  EXPECT_EQ(found->entry.key, "/app.js");
  const auto served = serve_asset(assets, "/app.js");
  ASSERT_FALSE(served);
  EXPECT_EQ(served.error(), "asset corrupt: /app.js");
  EXPECT_EQ(text_of(assets.get("/index.html")), "<p>splash</p>");
}

// `take` yields an optional holding an expected. The outer value is empty for a key never prepared
// or already taken. The inner value carries the bytes or the corruption error. Preparing the same
// key twice still leaves only one file to take.
TEST(PreparedAssets, ARequestTakesItsPreparedFileOnce) {
  const std::string text(200'000, 'm');
  const auto bytes = compressed(text), broken = compressed("let x = 1;\n");
  PreparedAssets prepared;
  prepared.prepare({{"/m.mjs", bytes, text.size()}, "text/javascript"});
  prepared.prepare({{"/m.mjs", bytes, text.size()}, "text/javascript"});
  prepared.prepare({{"/broken.js", std::span(broken).first(2), 11}, "text/javascript"});
  EXPECT_FALSE(prepared.take("/other.js"));
  const auto taken = prepared.take("/m.mjs");
  ASSERT_TRUE(taken);
  ASSERT_TRUE(*taken);
  EXPECT_EQ(std::string((*taken)->bytes.begin(), (*taken)->bytes.end()), text);
  EXPECT_EQ((*taken)->content_type, "text/javascript");
  EXPECT_FALSE(prepared.take("/m.mjs"));
  const auto corrupt = prepared.take("/broken.js");
  ASSERT_TRUE(corrupt);
  ASSERT_FALSE(*corrupt);
  EXPECT_EQ(corrupt->error(), "asset corrupt: /broken.js");
}

// `prepare_links_of` reports false when no link of the page names an embedded file. A missing key
// and a script on another origin are both passed over. It reports true once "/page.css" is found,
// and that file's type comes from ".css".
TEST(PreparedAssets, APageGetsTheEmbeddedFilesItLinksPrepared) {
  const std::string style = "p { margin: 0 }";
  const auto style_bytes = compressed(style);
  const Assets assets({{"/page.css", style_bytes, style.size()}}, {});
  PreparedAssets prepared;
  EXPECT_FALSE(prepared.prepare_links_of(assets, R"(<link href="/missing.css"><script src="https://x.example/a.js">)"));
  EXPECT_TRUE(prepared.prepare_links_of(assets, R"(<link rel="stylesheet" href="/page.css"><link href="/missing.css">)"));
  EXPECT_FALSE(prepared.take("/missing.css"));
  const auto taken = prepared.take("/page.css");
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ(std::string((*taken)->bytes.begin(), (*taken)->bytes.end()), style);
  EXPECT_EQ((*taken)->content_type, "text/css");
}

}  // namespace
}  // namespace tessvane::framework
