/*
 * Tests the EditorRequest value: its JSON form, how it is read from the query of a link, and the
 * EditorPending slot that holds requests for an editor page that is not yet ready. Requests are
 * stored, held and taken through free functions on an EditorPending, and the order of those calls
 * decides what a starting page receives.
 */
#include <gtest/gtest.h>

#include "editor/editor_request.hpp"

namespace tessvane::editor {
namespace {

// Parses a link and reads its query into a request; a link that does not parse fails the test.
EditorRequest from(const char* link) {
  const auto url = platform::url::parse(link);
  EXPECT_TRUE(url) << link;
  return editor_request_from_query(*url);
}

TEST(EditorRequestJson, ListsPresentMembersInDeclaredOrder) {
  EXPECT_EQ(serialize_editor_request({}), "{}");
  // Members left unset are omitted, and the artifact number is written as a JSON string.
  EXPECT_EQ(serialize_editor_request({.artifact = 12, .src = "https://b/x.html", .title = "Plan"}),
            R"({"artifact":"12","src":"https://b/x.html","title":"Plan"})");
  // An empty path is still present, and the quote in the title is escaped.
  EXPECT_EQ(serialize_editor_request({.path = "", .project = "web", .branch = "dev", .hint = "h",
                                      .artifact = INT64_MIN, .src = "s", .title = "t\"q"}),
            R"({"path":"","project":"web","branch":"dev","hint":"h","artifact":"-9223372036854775808","src":"s","title":"t\"q"})");
}

TEST(EditorRequestFromQuery, ReadsTheKnownNamesLastOneWins) {
  struct Case {
    const char* link;
    EditorRequest expected;
  } const cases[] = {
      {"tessvane://edit", {}},
      {"tessvane://edit?", {}},
      {"tessvane://edit?x=1&&Path=/x", {}},
      {"tessvane://edit?path=", {.path = ""}},
      {"tessvane://edit?p%61th=/x", {.path = "/x"}},
      {"tessvane://edit?path", {.path = ""}},
      {"tessvane://edit?title=a+b%20c", {.title = "a b c"}},
      {"tessvane://edit?title=%FF", {.title = "\xEF\xBF\xBD"}},
      {"tessvane://edit?project=web&branch=feat%2Fx&hint=main.cpp", {.project = "web", .branch = "feat/x", .hint = "main.cpp"}},
      {"tessvane://edit?path=/a&path=/b", {.path = "/b"}},
      {"tessvane://edit?artifact=12&artifact=x", {}},
      {"tessvane://edit?artifact=x&artifact=12", {.artifact = 12}},
      {"tessvane://edit?artifact=+5", {}},
      {"tessvane://edit?artifact=%2B5", {.artifact = 5}},
      {"tessvane://edit?artifact=-0", {.artifact = 0}},
      {"tessvane://edit?artifact=007", {.artifact = 7}},
      {"tessvane://edit?artifact=9223372036854775807", {.artifact = INT64_MAX}},
      {"tessvane://edit?artifact=-9223372036854775808", {.artifact = INT64_MIN}},
      {"tessvane://edit?artifact=9223372036854775808", {}},
      {"tessvane://edit?artifact=", {}},
      {"tessvane://edit?artifact=-", {}},
      {"tessvane://edit?artifact=1%200", {}},
      {"tessvane://edit?src=https%3A%2F%2Fb%2Fx&artifact=3#frag", {.artifact = 3, .src = "https://b/x"}},
      {"http://edit/?path=/srv", {.path = "/srv"}},
  };
  // Names match after percent-decoding and case for case. A plus becomes a space, so artifact=+5
  // reads as " 5" and is refused, while %2B5 gives 5. The last value of a name wins even when it
  // is invalid, which leaves artifact unset. Empty values, values outside i64 and values with
  // spaces are refused. The fragment is ignored, and an http link reads the same way.
  for (const auto& c : cases) EXPECT_EQ(from(c.link), c.expected) << c.link;
}

TEST(EditorPending, StoringReplacesAndTakingEmpties) {
  EditorPending pending;
  // Taking from an empty slot gives no request.
  EXPECT_FALSE(take_pending_requests(pending).request);
  store_pending_request(pending, {.path = "/first"});
  store_pending_request(pending, {.path = "/second"});
  // The second store replaced the first.
  EXPECT_EQ(take_pending_requests(pending).request, EditorRequest{.path = "/second"});
  EXPECT_FALSE(take_pending_requests(pending).request);
}

TEST(EditorPending, ARequestForAStartingPageIsHeldUntilThePageTakesItsOwn) {
  EditorPending pending;
  EditorRequest early{.path = "/early"};
  // With no request stored, no page is starting, so nothing is held.
  EXPECT_FALSE(hold_for_starting_page(pending, early)) << "no page is starting";
  EXPECT_EQ(early, EditorRequest{.path = "/early"}) << "a request not held stays with the caller";

  store_pending_request(pending, {.path = "/a"});
  // While a request is stored, later requests are held behind it in arrival order.
  for (const char* path : {"/b", "/c"}) {
    EditorRequest later{.path = path};
    EXPECT_TRUE(hold_for_starting_page(pending, later)) << path;
  }
  const auto taken = take_pending_requests(pending);
  EXPECT_EQ(taken.request, EditorRequest{.path = "/a"});
  EXPECT_EQ(taken.held, (std::vector<EditorRequest>{{.path = "/b"}, {.path = "/c"}}));

  EditorRequest after{.path = "/d"};
  // Taking ended the start, so later requests are no longer held.
  EXPECT_FALSE(hold_for_starting_page(pending, after)) << "the page has started";
  const auto again = take_pending_requests(pending);
  EXPECT_FALSE(again.request);
  EXPECT_TRUE(again.held.empty());
}

TEST(EditorPending, StoringForANewWindowDropsWhatWasHeldForTheOldOne) {
  EditorPending pending;
  store_pending_request(pending, {.project = "web"});
  EditorRequest held{.path = "/held"};
  ASSERT_TRUE(hold_for_starting_page(pending, held));
  // A new store replaces the request and drops what was held for the old one.
  store_pending_request(pending, {.path = "/second"});
  const auto taken = take_pending_requests(pending);
  EXPECT_EQ(taken.request, EditorRequest{.path = "/second"});
  EXPECT_TRUE(taken.held.empty());
}

}  // namespace
}  // namespace tessvane::editor
