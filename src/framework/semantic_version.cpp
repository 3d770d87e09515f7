/*
 * Parses a version text of the form major.minor.patch, with an optional pre-release and build,
 * into a SemanticVersion; the result is nothing when any part is empty or is not a plain number.
 */
#include <charconv>

#include "framework/context.hpp"

namespace tessvane::framework {
namespace {

std::optional<std::uint64_t> numeric_part(std::string_view text) {
  // A lone "0" is allowed but "01" is not; a number too large for 64 bits fails in from_chars.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<SemanticVersion> parse_semantic_version(std::string_view text) {
  SemanticVersion version;
  // The build is split off first, so a '-' inside it is not taken for a pre-release: "1.0.0+a-b"
  // has build "a-b" and no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    version.build = std::string(text.substr(plus + 1));
    if (version.build.empty()) return std::nullopt;
    text = text.substr(0, plus);
  }
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    version.pre_release = std::string(text.substr(dash + 1));
    if (version.pre_release.empty()) return std::nullopt;
    text = text.substr(0, dash);
  }
  const auto first = text.find('.');
  const auto second = first == std::string_view::npos ? first : text.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto major = numeric_part(text.substr(0, first));
  const auto minor = numeric_part(text.substr(first + 1, second - first - 1));
  const auto patch = numeric_part(text.substr(second + 1));
  if (!major || !minor || !patch) return std::nullopt;
  version.major = *major;
  version.minor = *minor;
  version.patch = *patch;
  return version;
}

}  // namespace tessvane::framework
