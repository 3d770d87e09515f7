/*
 * Resolves the board service's base address from TESSVANE_URL or the built-in default, and words
 * the start-up report about it.
 */
#include "main/base_url.hpp"

#include <cstdlib>

#include "main/build_constants.hpp"
#include "platform/text.hpp"
#include "platform/url/url.hpp"

namespace tessvane::shell {

std::string target_base_url() {
  const char* value = std::getenv("TESSVANE_URL");
  std::string base = value && platform::is_valid_utf8(value) ? std::string(value) : std::string(public_base_url);
  while (base.ends_with('/')) base.pop_back();
  return base;
}

std::vector<std::string> base_address_report() {
  std::vector<std::string> lines{"tessvane: board service at " + platform::quoted_literal(target_base_url())};
  const char* value = std::getenv("TESSVANE_URL");
  if (!value) return lines;
  if (!platform::is_valid_utf8(value)) {
    lines.push_back("tessvane: warning: TESSVANE_URL is not valid UTF-8 and is not used");
    return lines;
  }
  const auto url = platform::url::parse(value);
  // The address is still used when this check fails; only a warning line is added.
  if (!url || (url->scheme != "http" && url->scheme != "https") || !url->host || url->host->empty())
    lines.push_back("tessvane: warning: TESSVANE_URL " + platform::quoted_literal(value) +
                    " is not an absolute http or https address");
  return lines;
}

}  // namespace tessvane::shell
