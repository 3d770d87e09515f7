/*
 * Decides which page calls may run. glob_matches compares patterns with labels and URLs, and
 * AccessAuthority::check filters a command's grants by the caller's origin. route_invoke uses
 * check to send a call to the framework or to the program's dispatcher, or to refuse it.
 */
#include "framework/access.hpp"

#include "framework/invoke.hpp"

namespace tessvane::framework {

bool glob_matches(std::string_view pattern, std::string_view text) {
  // Iterative wildcard match with one backtrack point: linear in practice.
  std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      // For "a*c" against "abbc" the star is recorded with mark 1, the two "b"s are absorbed by
      // the retries below, and "c" then matches with p at the pattern's end, so the result is
      // true.
      star = p++;
      mark = t;
    } else if (p < pattern.size() && pattern[p] == text[t]) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // On a mismatch after a star, the star absorbs one more character and matching resumes just
      // after it.
      p = star + 1;
      t = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<Grant> AccessAuthority::check(const std::string& command,
                                          const CallOrigin& origin) const {
  // A denial wins over any grant for the same command.
  if (rule_.denied.contains(command)) return {};
  const auto it = rule_.allowed.find(command);
  if (it == rule_.allowed.end()) return {};
  std::vector<Grant> kept;
  for (const Grant& grant : it->second) {
    const bool context_matches =
        grant.local ? origin.local_page
                    : !origin.local_page && glob_matches(grant.remote_url_pattern, origin.page_url);
    if (!context_matches) continue;
    bool label_matches = false;
    // Either label may match; a grant with no window or webview patterns never matches.
    for (const auto& p : grant.webview_patterns) label_matches |= glob_matches(p, origin.webview_label);
    for (const auto& p : grant.window_patterns) label_matches |= glob_matches(p, origin.window_label);
    if (label_matches) kept.push_back(grant);
  }
  return kept;
}

InvokeRoute route_invoke(const AccessAuthority& authority, const std::string& command,
                         const CallOrigin& origin) {
  const bool framework_command = command.starts_with("plugin:");
  // Local pages reach the program's own commands without check unless application_rule is set;
  // remote pages always go through check.
  if (!framework_command && origin.local_page && !authority.rule().application_rule)
    return InvokeRoute::OwnCommand;
  if (authority.check(command, origin).empty()) return InvokeRoute::Refused;
  return framework_command ? InvokeRoute::FrameworkCommand : InvokeRoute::OwnCommand;
}

std::string not_allowed_text(const std::string& command) {
  return "Command " + command + " not allowed by ACL";
}

std::string command_not_found_text(const std::string& command) {
  return "command " + command + " not found";
}

}  // namespace tessvane::framework
