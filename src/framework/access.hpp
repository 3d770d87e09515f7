#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// A glob where "*" matches any run of characters, none included; case matters.
bool glob_matches(std::string_view pattern, std::string_view text);

struct Grant {
  bool local = true;                // false: remote, the page's URL must match remote_url_pattern
  std::string remote_url_pattern;
  std::vector<std::string> window_patterns;
  std::vector<std::string> webview_patterns;
};

struct ResolvedRule {
  std::map<std::string, std::vector<Grant>> allowed;  // full name "plugin:module|command"
  std::map<std::string, std::vector<Grant>> denied;
  bool application_rule = false;  // whether the program's own commands are checked too
};

struct CallOrigin {
  std::string window_label;
  std::string webview_label;
  bool local_page = false;  // served by the embedded-asset protocol
  std::string page_url;
};

class AccessAuthority {
 public:
  AccessAuthority() = default;
  explicit AccessAuthority(ResolvedRule rule) : rule_(std::move(rule)) {}

  // The grants that allow the command for this caller; empty when refused.
  std::vector<Grant> check(const std::string& command, const CallOrigin& origin) const;
  const ResolvedRule& rule() const { return rule_; }

 private:
  ResolvedRule rule_;
};

enum class InvokeRoute { OwnCommand, FrameworkCommand, Refused };

// Where a page's call goes: framework commands ("plugin:…") need grants; the
// program's own commands go to its dispatcher from local pages only.
InvokeRoute route_invoke(const AccessAuthority& authority, const std::string& command,
                         const CallOrigin& origin);

std::string not_allowed_text(const std::string& command);

}  // namespace tessvane::framework
