/*
 * `page_links` scans HTML for the files its `<link href>` and `<script src>` tags load from the
 * page's own origin. It returns them as keys beginning with "/", in order of first appearance,
 * without duplicates. The second test checks that the generated editor page links its component,
 * its style sheet and its icon script.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/page_links.hpp"

namespace tessvane::framework {
namespace {

using Keys = std::vector<std::string>;

TEST(PageLinks, FindsWhatTheMarkupLoadsOnItsOwnOrigin) {
  const struct {
    const char* name;
    const char* html;
    Keys expected;
  } cases[] = {
      {"link and scripts, in order",
       R"(<link rel="modulepreload" href="/codeedit-2.mjs"><LINK rel=stylesheet href='/codeedit-2.css'>)"
       R"(<script defer src="tessvane-icons.js"></script><script type="module" src="/app.mjs?v=2#x"></script>)",
       {"/codeedit-2.mjs", "/codeedit-2.css", "/tessvane-icons.js", "/app.mjs"}},
      {"other origins and schemes are left out",
       R"(<script src="https://cdn.example/x.js"></script><link href="//cdn.example/y.css"><script src="data:,1"></script>)",
       {}},
      {"a script's text and comments are not markup",
       R"(<script>const s = '<script src="/inside.js">';</script><!-- <link href="/commented.css"> --><link href="/after.css">)",
       {"/after.css"}},
      {"other tags and attributes do not count",
       R"(<a href="/page.html">x</a><img src="/i.png"><link data-href="/no.css"><linked href="/no2.css"><link href="/yes.css">)",
       {"/yes.css"}},
      {"each file once", R"(<link href="/a.css"><link rel="preload" href="/a.css">)", {"/a.css"}},
      {"cut short", R"(<link href="/a.css"><script src="/b.js)", {"/a.css"}},
  };
  for (const auto& c : cases) EXPECT_EQ(page_links(c.html), c.expected) << c.name;
}

TEST(PageLinks, TheEditorPageLoadsItsComponentAndStyleSheet) {
  // Reads editor.html from the folder named by TESSVANE_WEB_GENERATED. If the file cannot be
  // opened the text is empty, and every key check below fails.
  std::ifstream in(std::filesystem::path(TESSVANE_WEB_GENERATED) / "editor.html", std::ios::binary);
  const std::string html{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Keys keys = page_links(html);
  for (const char* key : {"/codeedit-2.mjs", "/codeedit-2.css", "/tessvane-icons.js"})
    EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
}

}  // namespace
}  // namespace tessvane::framework
