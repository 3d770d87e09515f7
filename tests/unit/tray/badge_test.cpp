#include "tray/badge.hpp"

#include <gtest/gtest.h>

#include "framework/fake/fake_app.hpp"

namespace tessvane::tray {
namespace {

TEST(BadgeChange, OnlyACountThatDiffersFromThePostedOneIsPosted) {
  framework::fake::FakeApp app;
  PostedBadge posted;

  // Without a window nothing could carry the badge, so nothing counts as posted.
  post_badge_change(app, posted, 2);
  app.run_posted();
  EXPECT_TRUE(app.badge_counts.empty());
  EXPECT_FALSE(posted.count);

  ASSERT_TRUE(app.build_window({.label = "main", .page = "index.html"}));
  for (const std::uint32_t count : {2u, 2u, 0u, 0u, 5u, 2u}) post_badge_change(app, posted, count);
  app.run_posted();
  EXPECT_EQ(app.badge_counts, (std::vector<std::uint64_t>{2, 0, 5, 2}));
}

}  // namespace
}  // namespace tessvane::tray
