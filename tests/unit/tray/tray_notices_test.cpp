/*
 * Tests grown_notices and count_table. grown_notices compares each entry's question and review
 * counts with a previous CountTable keyed by url and makes one notice for each entry whose counts
 * rose. count_table builds that table from a list of entries.
 */
#include "tray/tray_notices.hpp"

#include <gtest/gtest.h>

namespace tessvane::tray {
namespace {

TrayEntry board(const char* title, const char* url, std::uint32_t questions, std::uint32_t review) {
  return {title, url, 5, questions, 7, review};
}

TEST(TrayNotices, GrowthAgainstThePreviousCountsNamesWhatGrew) {
  // Each table value holds questions, then review. Only increases are named, joined by ·, and a
  // url missing from the table compares against zero.
  const CountTable previous{{"u/a", {2, 1}}, {"u/b", {1, 0}}, {"u/c", {4, 1}}, {"u/d", {3, 3}}};
  const struct {
    TrayEntry entry;
    std::vector<Notice> notices;
  } cases[] = {
      {board("A", "u/a", 3, 1), {{"A", "1 new question"}}},
      {board("B", "u/b", 3, 1), {{"B", "2 new questions \u00b7 1 back in review"}}},
      {board("C", "u/c", 2, 3), {{"C", "2 back in review"}}},
      {board("D", "u/d", 3, 3), {}},
      {board("D", "u/d", 0, 0), {}},
      {board("New", "u/new", 1, 0), {{"New", "1 new question"}}},
      {board("New", "u/new", 0, 0), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(grown_notices(previous, {c.entry}), c.notices) << c.entry.title;
}

TEST(TrayNotices, OneNoticePerGrownEntryInOrder) {
  const CountTable previous{{"u/a", {0, 0}}};
  // Each entry is compared with the previous table, never with earlier entries of the same list;
  // an entry with no growth gives no notice.
  EXPECT_EQ(grown_notices(previous, {board("A", "u/a", 1, 0), board("Same", "u/a", 0, 0), board("A2", "u/a", 0, 2)}),
            (std::vector<Notice>{{"A", "1 new question"}, {"A2", "2 back in review"}}));
}

TEST(TrayNotices, TheLaterEntryOfAUrlSetsTheCounts) {
  // For a repeated url, the last entry's counts are the ones kept.
  EXPECT_EQ(count_table({board("A", "u/a", 4, 4), board("B", "u/b", 1, 2), board("A", "u/a", 3, 0)}),
            (CountTable{{"u/a", {3, 0}}, {"u/b", {1, 2}}}));
}

}  // namespace
}  // namespace tessvane::tray
