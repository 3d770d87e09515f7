/*
 * Tests the single JSON line sent to the tray helper and the badge total. The line has sorted
 * keys, is compact and ends in exactly one newline. Control characters are escaped, and the entry
 * lists are empty unless connected. "pending" reflects only the counters of listening entries, and
 * the badge adds questions and review.
 */
#include "tray/tray_state.hpp"

#include <gtest/gtest.h>

namespace tessvane::tray {
namespace {

// The first title mixes a quote, a newline, a backslash and a non-ASCII letter to exercise
// escaping; its counters 1, 2, 3, 4 come out as work, questions, staged and review.
const std::vector<TrayEntry> listening{{"Alpha \"A\"\n\\ \u00e9", "https://b/a", 1, 2, 3, 4},
                                       {"p \u00b7 main", "https://b", 0, 0, 0, 0}};
const std::vector<TrayEntry> recent{{"Beta", "https://b/b"}};

TEST(TrayStateLine, IsCompactSortedJsonWithOneNewline) {
  EXPECT_EQ(tray_state_line(Connection::Ok, listening, recent, true),
            "{\"conn\":\"ok\",\"listening\":["
            "{\"questions\":2,\"review\":4,\"staged\":3,\"title\":\"Alpha \\\"A\\\"\\n\\\\ \u00e9\","
            "\"url\":\"https://b/a\",\"work\":1},"
            "{\"questions\":0,\"review\":0,\"staged\":0,\"title\":\"p \u00b7 main\",\"url\":\"https://b\",\"work\":0}],"
            "\"notifications\":true,\"pending\":true,"
            "\"recent\":[{\"questions\":0,\"review\":0,\"staged\":0,\"title\":\"Beta\",\"url\":\"https://b/b\","
            "\"work\":0}]}\n");
}

TEST(TrayStateLine, ListsAreSentOnlyWhenConnected) {
  EXPECT_EQ(tray_state_line(Connection::NoToken, listening, recent, false),
            "{\"conn\":\"noToken\",\"listening\":[],\"notifications\":false,\"pending\":false,\"recent\":[]}\n");
  EXPECT_EQ(tray_state_line(Connection::Offline, {}, {}, true),
            "{\"conn\":\"offline\",\"listening\":[],\"notifications\":true,\"pending\":false,\"recent\":[]}\n");
}

TEST(TrayStateLine, PendingFollowsAnyCounterOfAListeningEntry) {
  for (int counter = 0; counter < 4; ++counter) {
    TrayEntry entry{"t", "u"};
    (counter == 0 ? entry.work : counter == 1 ? entry.questions : counter == 2 ? entry.staged : entry.review) = 1;
    EXPECT_NE(tray_state_line(Connection::Ok, {entry}, {}, true).find("\"pending\":true"), std::string::npos);
  }
  // Counters on recent entries never set pending, even when all are 9.
  EXPECT_NE(tray_state_line(Connection::Ok, {{"t", "u"}}, {{"r", "v", 9, 9, 9, 9}}, true).find("\"pending\":false"),
            std::string::npos);
}

TEST(TrayStateLine, ControlCharactersAreEscapedSoTheLineStaysOne) {
  const auto line = tray_state_line(Connection::Ok, {{"a\rb\x01", "u\u2028"}}, {}, true);
  EXPECT_NE(line.find("\"a\\rb\\u0001\""), std::string::npos) << line;
  // The newline found first is the one at the end, so the line stays single.
  EXPECT_EQ(line.find('\n'), line.size() - 1);
}

TEST(BadgeTotal, AddsQuestionsAndReviewOnly) {
  // Questions 2 plus review 4 from the first entry gives 6; work and staged are left out.
  EXPECT_EQ(badge_total(listening), 6u);
  EXPECT_EQ(badge_total({}), 0u);
}

}  // namespace
}  // namespace tessvane::tray
