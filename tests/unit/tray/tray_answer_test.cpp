/*
 * Tests normalize_host and read_tray_answer, which turns the server's tray JSON into TrayEntries:
 * listening entries for this machine's listeners, and a short list of recent boards. Every call
 * goes through read, which parses the text and passes a fixed base address and the host name
 * studio as this machine. Pieces of the answer with the wrong shape are skipped or defaulted, and
 * the read itself does not fail.
 */
#include "tray/tray_answer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tray/host_name.hpp"

namespace tessvane::tray {

// gtest finds PrintTo by argument-dependent lookup in TrayEntry's namespace and uses it to print
// entries in failure messages.
void PrintTo(const TrayEntry& entry, std::ostream* out) {
  *out << "{" << entry.title << ", " << entry.url << ", " << entry.work << ", " << entry.questions << ", "
       << entry.staged << ", " << entry.review << "}";
}

namespace {

// Project entries take this address as their url. A listened board missing from the boards list
// gets this address followed by /boards/ and its slug.
const std::string base = "http://127.0.0.1:5000";
const std::string here = "studio";

TrayEntries read(const std::string& answer) {
  return read_tray_answer(nlohmann::json::parse(answer), base, here);
}

using Entries = std::vector<TrayEntry>;

TEST(NormalizeHost, TrimsLowerCasesAndDropsEveryTrailingLocal) {
  // A trailing .local is dropped again and again, but only as a whole label. Lower-casing covers
  // non-ASCII letters, and .local alone leaves an empty name.
  EXPECT_EQ(normalize_host("  Studio.LOCAL\n"), "studio");
  EXPECT_EQ(normalize_host("studio.local.local"), "studio");
  EXPECT_EQ(normalize_host("studio.locals"), "studio.locals");
  EXPECT_EQ(normalize_host("ÄRGER.local"), "ärger");
  EXPECT_EQ(normalize_host(".local"), "");
}

TEST(TrayAnswer, AnswersWithoutListsGiveNoEntries) {
  // Non-objects, and objects whose boards or listeners are not arrays, give no entries of either
  // kind.
  for (const char* answer : {"[]", "{}", "null", "3", "\"boards\"", R"({"boards":{},"listeners":"x"})"}) {
    const auto entries = read(answer);
    EXPECT_TRUE(entries.listening.empty()) << answer;
    EXPECT_TRUE(entries.recent.empty()) << answer;
  }
}

TEST(TrayAnswer, OnlyListenersOfThisMachineCount) {
  // The host part of the session is trimmed and normalized, then compared with here. As the cases
  // show, a bare host and a host followed by one part count. A session with two more parts,
  // another host, a longer host name or a non-string session does not.
  const auto entries = read(R"({"listeners":[
    {"session":" STUDIO.local:4242","scopeKind":"project","scope":"a","branch":"main"},
    {"session":"studio","scopeKind":"project","scope":"b"},
    {"session":"studio:x:1","scopeKind":"project","scope":"c"},
    {"session":"studio:x","scopeKind":"project","scope":"d"},
    {"session":"laptop:1","scopeKind":"project","scope":"e"},
    {"session":"studio-2:1","scopeKind":"project","scope":"f"},
    {"session":7,"scopeKind":"project","scope":"g"}]})");
  // A project entry's title is scope · branch, or scope (project) when there is no branch.
  EXPECT_EQ(entries.listening, (Entries{{"a \u00b7 main", base}, {"b (project)", base}, {"d (project)", base}}));
}

TEST(TrayAnswer, ProjectListenersAreNeverMerged) {
  const auto entries = read(R"({"listeners":[
    {"session":"studio:1","scopeKind":"project","scope":"tool","branch":"dev"},
    {"session":"studio:2","scopeKind":"project","scope":"tool","branch":"dev"},
    {"session":"studio:3","scopeKind":"project","scope":"tool","branch":""},
    {"session":"studio:4","scopeKind":"project","branch":3},
    {"session":"studio:5","scopeKind":"Project","scope":"tool"},
    {"session":"studio:6","scopeKind":null,"scope":"tool"}]})");
  // Each matching project listener makes its own entry, repeats included. An empty or non-string
  // branch gives the (project) form, and a missing scope gives an empty title. scopeKind must be
  // exactly project, so Project and null are dropped.
  EXPECT_EQ(entries.listening, (Entries{{"tool \u00b7 dev", base}, {"tool \u00b7 dev", base},
                                        {"tool (project)", base}, {" (project)", base}}));
}

TEST(TrayAnswer, BoardListenersTakeTitlesUrlsAndCounters) {
  const auto entries = read(R"({
    "boards":[{"slug":"alpha","title":"Alpha","url":"https://b/alpha"},
              {"slug":"beta","title":"","url":7},
              {"title":"no slug"},
              {"slug":"alpha","title":"Alpha 2","url":"https://b/alpha2"}],
    "listeners":[
      {"session":"studio:1","scopeKind":"board","scope":"alpha"},
      {"session":"studio:2","scopeKind":"board","scope":"alpha"},
      {"session":"studio:3","scopeKind":"board","scope":"beta"},
      {"session":"studio:4","scopeKind":"board","scope":"ghost"},
      {"session":"studio:5","scopeKind":"board","scope":""},
      {"session":"studio:6","scopeKind":"board","scope":5}],
    "work":{"alpha":{"open":2,"inReview":4294967297},"ghost":{"open":"3","inReview":-1}},
    "questions":{"alpha":{"open":3,"staged":1},"beta":{"open":2.5,"staged":1e1},"ghost":{"open":null,"staged":0}}
  })");
  // Listeners of the same board share one entry, and a later board of the same slug wins (Alpha
  // 2). An empty title falls back to the slug, and a non-string url gives an empty url. An empty
  // or non-string scope makes no entry. Strings, fractions, exponent forms, null and -1 give a
  // counter of 0.
  EXPECT_EQ(entries.listening, (Entries{{"Alpha 2", "https://b/alpha2", 2, 3, 1, 1},
                                        {"beta", "", 0, 0, 0, 0},
                                        {"ghost", base + "/boards/ghost", 0, 0, 0, 0}}));
}

TEST(TrayAnswer, RecentBoardsSkipListenedUrlsAndStopAtFour) {
  const auto entries = read(R"({
    "boards":[{"slug":"a","url":"u/a"},{"slug":"b","url":"u/b"},{"slug":"c","url":"u/c"},
              {"slug":"c","url":"u/c"},{"slug":"d","url":"u/d"},{"slug":"e","url":"u/e"},
              {"slug":"f","url":"u/f"}],
    "listeners":[{"session":"studio:1","scopeKind":"board","scope":"b"}]})");
  // Recent boards keep the answer's order and skip any url a listening entry already shows. A
  // repeated board appears twice, and the list stops after four.
  EXPECT_EQ(entries.recent, (Entries{{"a", "u/a"}, {"c", "u/c"}, {"c", "u/c"}, {"d", "u/d"}}));
}

TEST(TrayAnswer, ARecentBoardSharingAProjectUrlIsLeftOut) {
  // A project entry's url is the base address; a board served there is taken as shown.
  const auto entries = read(R"({"boards":[{"slug":"home","url":"http://127.0.0.1:5000"},{"slug":"x","url":"u/x"}],
    "listeners":[{"session":"studio:1","scopeKind":"project","scope":"p"}]})");
  EXPECT_EQ(entries.recent, (Entries{{"x", "u/x"}}));
}

}  // namespace
}  // namespace tessvane::tray
