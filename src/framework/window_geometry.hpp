#pragma once
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// Geometry as the window queries answer it: physical pixels, the platform's logical
// pixels times the scale factor.
struct PhysicalSize {
  std::int64_t width = 0, height = 0;
};
struct PhysicalPosition {
  std::int64_t x = 0, y = 0;
};
struct MonitorRecord {
  std::optional<std::string> name;
  PhysicalSize size;
  PhysicalPosition position;
  double scale_factor = 1;
};

// Logical pixels to physical ones, rounded to the nearest pixel.
std::int64_t to_physical(double logical, double scale_factor);

nlohmann::json size_json(PhysicalSize size);
nlohmann::json position_json(PhysicalPosition position);
// {name, size, position, scaleFactor}; the name is null when the system gives none.
nlohmann::json monitor_json(const MonitorRecord& monitor);

// The first monitor whose area holds the physical point; none when the point lies
// outside every monitor.
std::optional<std::size_t> monitor_containing(const std::vector<MonitorRecord>& monitors, double x, double y);

// "dark" or "light" from the toolkit's settings: the dark preference, or a theme whose
// name marks its dark variant ("Adwaita-dark", "Adwaita:dark").
std::string theme_from_settings(bool prefer_dark, std::string_view theme_name);

}  // namespace tessvane::framework
