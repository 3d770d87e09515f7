/*
 * Plain value types gathered into Context, the constant input the application is built from:
 * configuration, package metadata with its parsed version, window icon, embedded assets, access
 * rules and page scripts.
 */
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/access.hpp"
#include "framework/assets.hpp"

namespace tessvane::framework {

struct SemanticVersion {
  // Unsigned 64-bit parts, so no version component can be negative.
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build;
};
// Parses "MAJOR.MINOR.PATCH[-pre][+build]"; nullopt when it is not one.
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

struct Configuration {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string front_end_folder;
  std::vector<std::string> packaging_icons;
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
  bool serve_local_files = false;
  bool private_platform_interfaces = false;
  bool global_bridge_object = false;
  bool isolated_command_messages = false;
};

struct PackageInfo {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string package_name;
};

struct Icon {
  std::uint32_t width = 0, height = 0;
  std::span<const std::uint8_t> rgba;  // width * height * 4 bytes, constant data
};

// The value the application is built from; constant once built.
struct Context {
  Configuration configuration;
  // ordered_json keeps the facilities' keys in their written order.
  nlohmann::ordered_json facility_configuration;
  Assets assets;
  PackageInfo package;
  Icon default_window_icon;
  AccessAuthority authority;
  // Views only, so the texts they refer to must outlive the Context.
  std::vector<std::string_view> page_scripts;
};

}  // namespace tessvane::framework
