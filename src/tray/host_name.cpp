/*
 * Normalises host names: trim, lower-case, then strip repeated ".local", so " Mac.LOCAL.local "
 * gives "mac".
 */
#include "tray/host_name.hpp"

#include <unistd.h>

#include <climits>
#include <cstring>

#include "platform/lowercase.hpp"
#include "platform/text.hpp"

namespace tessvane::tray {

std::string normalize_host(std::string_view host) {
  std::string text = platform::to_lowercase(platform::trim_unicode(host));
  constexpr std::string_view suffix = ".local";
  while (text.ends_with(suffix)) text.resize(text.size() - suffix.size());
  return text;
}

std::string local_host() {
  char name[HOST_NAME_MAX + 1] = {};
  // The last byte stays zero, so a truncated name is still terminated; failure gives "".
  if (::gethostname(name, sizeof name - 1) != 0) return normalize_host("");
  return normalize_host(platform::utf8_lossy(std::string_view(name, ::strnlen(name, sizeof name))));
}

}  // namespace tessvane::tray
