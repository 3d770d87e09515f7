/*
 * Assembles the framework context from the identity constants, the access rule, the generated
 * window icon and the generated bridge scripts. The assets are moved in unchanged. Failures are
 * thrown as exceptions: a runtime_error when the version does not parse or a page script is
 * absent, and out_of_range when no icon is generated.
 */
#include "config/context.hpp"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "config/access_rule.hpp"
#include "config/identity.hpp"

// Generated from src/framework/bridge/ and by tools/window_icon.cpp.
namespace tessvane::config {
std::vector<std::pair<std::string_view, std::string_view>> bridge_scripts();
std::vector<std::pair<std::string_view, std::string_view>> window_icon_rgba();
}  // namespace tessvane::config

namespace tessvane::config {
namespace {

// The bridge object's core first; each facility script extends it.
constexpr std::string_view page_script_order[] = {
    "/core.js",         "/deep_link.js", "/dialog.js",      "/global_shortcut.js",
    "/notification.js", "/opener.js",    "/window_state.js"};

// The result follows page_script_order, whatever order bridge_scripts returns. So core.js always
// comes first, ahead of the facility scripts that extend it.
std::vector<std::string_view> page_scripts() {
  const auto scripts = bridge_scripts();
  std::vector<std::string_view> ordered;
  for (const auto key : page_script_order) {
    bool found = false;
    for (const auto& [name, text] : scripts) {
      if (name == key) {
        ordered.push_back(text);
        found = true;
      }
    }
    // A name with no match stops context creation; for example, a missing "/dialog.js" throws
    // "page script missing: /dialog.js".
    if (!found) throw std::runtime_error("page script missing: " + std::string(key));
  }
  return ordered;
}

framework::Icon default_window_icon() {
  // Takes the first generated icon; at(0) throws std::out_of_range when none was generated.
  const auto rgba = window_icon_rgba().at(0).second;
  return {512, 512, {reinterpret_cast<const std::uint8_t*>(rgba.data()), rgba.size()}};
}

}  // namespace

framework::Context generate_context(framework::Assets assets) {
  framework::Context context;

  auto& c = context.configuration;
  c.product_name = product_name;
  c.version = version;
  c.identifier = identifier;
  c.front_end_folder = "../src";
  c.packaging_icons = {"icons/icon.icns"};
  c.global_bridge_object = true;

  // Nested as deep-link, then desktop, then schemes, holding the one scheme from identity.hpp.
  context.facility_configuration = {{"deep-link", {{"desktop", {{"schemes", {deep_link_scheme}}}}}}};
  context.assets = std::move(assets);

  const auto parsed = framework::parse_semantic_version(version);
  // The package needs a parsed version, so a constant such as "0.2.1" must be semantic.
  if (!parsed) throw std::runtime_error("version is not a semantic version");
  context.package = {std::string(product_name), *parsed, "", std::string(description),
                     std::string(package_name)};

  context.authority = framework::AccessAuthority(resolved_access_rule());
  context.default_window_icon = default_window_icon();
  context.page_scripts = page_scripts();
  return context;
}

// Only forwards, returning the context by value to the thread that runs it.
framework::Context generate_context_thread(framework::Assets assets) {
  return generate_context(std::move(assets));
}

}  // namespace tessvane::config
