#include "framework/top_frame_rules.hpp"

#include <nlohmann/json.hpp>

#include <string_view>

namespace tessvane::framework {
namespace {

// WebKit's rule patterns are a small regular-expression language without
// alternation; a host is matched as literal text.
Result<std::string> literal_pattern(std::string_view text) {
  std::string pattern;
  for (const char c : text) {
    if (c <= ' ' || c > '~') return fail("the host " + std::string(text) + " cannot be matched by a navigation rule");
    if (std::string_view(".[]()*+?^$\\|{}").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

nlohmann::json top_frame_documents(const std::string& url_filter) {
  return {{"url-filter", url_filter}, {"resource-type", {"document"}}, {"load-context", {"top-frame"}}};
}

}  // namespace

Result<std::string> top_frame_rule_list(const std::optional<std::string>& web_host) {
  auto rules = nlohmann::json::array();
  rules.push_back({{"trigger", top_frame_documents("^https?://")}, {"action", {{"type", "block"}}}});
  if (web_host) {
    const auto host = literal_pattern(*web_host);
    if (!host) return fail(host.error());
    // Only the host counts: any user information before it, any port after it. A
    // web address always has a path, so the host is followed by ":" or "/".
    rules.push_back({{"trigger", top_frame_documents("^https?://([^/@]*@)?" + *host + "[:/]")},
                     {"action", {{"type", "ignore-previous-rules"}}}});
  }
  return rules.dump();
}

}  // namespace tessvane::framework
