/*
 * Pure helpers behind the window queries: logical-to-physical conversion, JSON shapes for sizes,
 * positions and monitors, a hit test over the monitor list, and the dark or light choice from
 * toolkit settings. None keeps state.
 */
#include "framework/window_geometry.hpp"

#include <cmath>

namespace tessvane::framework {

std::int64_t to_physical(double logical, double scale_factor) {
  // llround rounds halves away from zero: 333 logical at scale 1.5 is 499.5, which gives 500.
  return static_cast<std::int64_t>(std::llround(logical * scale_factor));
}

nlohmann::json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }

nlohmann::json position_json(PhysicalPosition position) { return {{"x", position.x}, {"y", position.y}}; }

nlohmann::json monitor_json(const MonitorRecord& monitor) {
  nlohmann::json record = nlohmann::json::object();
  record["name"] = monitor.name ? nlohmann::json(*monitor.name) : nlohmann::json();
  record["size"] = size_json(monitor.size);
  record["position"] = position_json(monitor.position);
  record["scaleFactor"] = monitor.scale_factor;
  return record;
}

std::optional<std::size_t> monitor_containing(const std::vector<MonitorRecord>& monitors, double x,
                                              double y) {
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const auto& m = monitors[i];
    // Each area is half-open: a monitor at x 0 of width 1920 holds x 1919.9 but not 1920, so a
    // point on a shared edge goes to the monitor starting there.
    const bool inside_x =
        x >= static_cast<double>(m.position.x) && x < static_cast<double>(m.position.x + m.size.width);
    const bool inside_y =
        y >= static_cast<double>(m.position.y) && y < static_cast<double>(m.position.y + m.size.height);
    if (inside_x && inside_y) return i;
  }
  return std::nullopt;
}

std::string theme_from_settings(bool prefer_dark, std::string_view theme_name) {
  const bool dark_variant = theme_name.ends_with("-dark") || theme_name.ends_with(":dark");
  return prefer_dark || dark_variant ? "dark" : "light";
}

}  // namespace tessvane::framework
