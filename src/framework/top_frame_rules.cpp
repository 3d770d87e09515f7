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

// The navigation rule compares hosts byte for byte; so does the filter, since a base
// host taken from an address of another scheme keeps its capitals.
nlohmann::json top_frame_documents(const std::string& url_filter) {
  return {{"url-filter", url_filter},
          {"url-filter-is-case-sensitive", true},
          {"resource-type", {"document"}},
          {"load-context", {"top-frame"}}};
}

// Matches a written-out web address exactly when its host is `host`. WebKit matches
// the address as its URL parser writes it: user information, when there is any,
// ends at the address's first "@", which comes before any "/" (an "@" or "/" inside
// it is percent-encoded); a port is digits; the path of an http or https address
// starts with "/". So the optional group takes either nothing or all of the user
// information. Taking nothing where there is user information puts the host at its
// start, where neither a port nor "/" can follow it before that "@". Otherwise the
// host has to end where the address's host ends: what follows that is ":" or "/",
// which no domain or IPv4 address holds, and an IPv6 address ends at its only "]".
std::string exact_host_filter(const std::string& host_pattern) {
  return "^https?://([^/@]*@)?" + host_pattern + "(:[0-9]+)?/";
}

}  // namespace

Result<std::string> top_frame_rule_list(const std::vector<std::string>& hosts) {
  auto rules = nlohmann::json::array();
  rules.push_back({{"trigger", top_frame_documents("^https?://")}, {"action", {{"type", "block"}}}});
  for (const auto& host : hosts) {
    const auto pattern = literal_pattern(host);
    if (!pattern) return fail(pattern.error());
    rules.push_back({{"trigger", top_frame_documents(exact_host_filter(*pattern))},
                     {"action", {{"type", "ignore-previous-rules"}}}});
  }
  return rules.dump();
}

}  // namespace tessvane::framework
