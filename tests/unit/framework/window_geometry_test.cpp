/*
 * Covers window-geometry helpers. `to_physical` scales logical values, and `monitor_json` writes a
 * record as JSON with a null name when it has none. `monitor_containing` finds the index of the
 * monitor whose rectangle holds a point. `theme_from_settings` picks "dark" or "light" from the
 * toolkit's prefer-dark flag and theme name.
 */
#include "framework/window_geometry.hpp"

#include <gtest/gtest.h>

namespace tessvane::framework {
namespace {

using nlohmann::json;

TEST(WindowGeometry, MonitorRecordsInPhysicalPixels) {
  const MonitorRecord monitor{
      "DP-1", {to_physical(1280, 2), to_physical(800, 2)}, {to_physical(1440, 2), 0}, 2};
  EXPECT_EQ(monitor_json(monitor), json::parse(R"({"name":"DP-1","size":{"width":2560,"height":1600},
      "position":{"x":2880,"y":0},"scaleFactor":2.0})"));
  EXPECT_TRUE(monitor_json(MonitorRecord{}).at("name").is_null());
  EXPECT_EQ(to_physical(100.5, 1.5), 151);
}

TEST(WindowGeometry, PointsFindTheMonitorThatHoldsThem) {
  const std::vector<MonitorRecord> monitors{
      {"left", {1920, 1080}, {0, 0}, 1},
      {"right", {2560, 1440}, {1920, -200}, 1},
  };
  struct Case {
    double x, y;
    std::optional<std::size_t> monitor;
  } const cases[] = {
      {0, 0, 0},
      {1919.5, 1079, 0},
      {1920, 0, 1},
      {1920, -200, 1},
      {4479, 1239, 1},
      {4480, 0, std::nullopt},
      {100, 1080, std::nullopt},
      {-1, 10, std::nullopt},
      {2000, 1200, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(monitor_containing(monitors, c.x, c.y), c.monitor) << c.x << "," << c.y;
  EXPECT_EQ(monitor_containing({}, 0, 0), std::nullopt);
}

TEST(WindowGeometry, ThemeFromTheToolkitSettings) {
  // Dark follows the flag, or a theme name ending in "-dark" or ":dark". "Darkroom" does not
  // count.
  EXPECT_EQ(theme_from_settings(false, "Adwaita"), "light");
  EXPECT_EQ(theme_from_settings(true, "Adwaita"), "dark");
  EXPECT_EQ(theme_from_settings(false, "Adwaita-dark"), "dark");
  EXPECT_EQ(theme_from_settings(false, "Adwaita:dark"), "dark");
  EXPECT_EQ(theme_from_settings(false, "Darkroom"), "light");
  EXPECT_EQ(theme_from_settings(false, ""), "light");
}

}  // namespace
}  // namespace tessvane::framework
