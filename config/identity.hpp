/*
 * Compile-time identity of the application: context.cpp copies these into the configuration and
 * package. The version must parse as semantic, and the scheme registers deep links.
 */
#pragma once
#include <string_view>

namespace tessvane::config {

inline constexpr std::string_view product_name = "Tessvane";
inline constexpr std::string_view version = "0.2.1";
inline constexpr std::string_view identifier = "com.brodune.tessvane";
inline constexpr std::string_view package_name = "tessvane-desktop";
inline constexpr std::string_view description = "Tessvane as a standalone macOS app";
inline constexpr std::string_view deep_link_scheme = "tessvane";

}  // namespace tessvane::config
