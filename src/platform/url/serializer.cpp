/*
 * Turns a parsed Url back into text: href joins scheme, authority, path, query and fragment, and
 * the other getters give single parts of the same fields. One table serves both is_special and
 * default_port, and origin reparses a blob URL's path.
 */
#include <array>
#include <utility>

#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

// Scheme names with their default ports; file is special yet has no default port.
constexpr std::array<std::pair<std::string_view, std::optional<std::uint16_t>>, 6> special_schemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

}  // namespace

// Gives nullopt both for file and for unlisted schemes, e.g. "https" gives 443 and "mailto"
// nothing.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
  for (const auto& [name, port] : special_schemes)
    if (name == scheme) return port;
  return std::nullopt;
}

bool Url::is_special() const {
  for (const auto& entry : special_schemes)
    if (entry.first == scheme) return true;
  return false;
}

std::string Url::pathname() const {
  if (has_opaque_path) return path.empty() ? std::string() : path[0];
  std::string out;
  // Each segment adds a leading slash: {"a","b"} gives "/a/b", {""} gives "/", and no segments
  // give "".
  for (const auto& segment : path) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href() const {
  std::string out = scheme + ":";
  if (host) {
    out += "//";
    // User "u" with an empty password gives "u@"; with neither set, no "@" is written.
    if (!username.empty() || !password.empty()) {
      out += username;
      if (!password.empty()) out += ":" + password;
      out += '@';
    }
    out += host_and_port();
  } else if (!has_opaque_path && path.size() > 1 && path[0].empty()) {
    // Without this a path starting "//" would read back as a host.
    out += "/.";
  }
  out += pathname();
  // An empty query still writes "?" here, unlike search().
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

std::string Url::origin() const {
  if (scheme == "blob") {
    const auto inner = parse(pathname());
    if (inner && (inner->scheme == "http" || inner->scheme == "https")) return inner->origin();
    return "null";
  }
  if (scheme == "ftp" || scheme == "http" || scheme == "https" || scheme == "ws" ||
      scheme == "wss")
    return scheme + "://" + host_and_port();
  return "null";
}

std::string Url::protocol() const { return scheme + ":"; }

std::string Url::host_and_port() const {
  if (!host) return "";
  return port ? *host + ":" + std::to_string(*port) : *host;
}

std::string Url::hostname() const { return host.value_or(""); }

std::string Url::port_text() const { return port ? std::to_string(*port) : ""; }

std::string Url::search() const { return query && !query->empty() ? "?" + *query : ""; }

std::string Url::hash() const { return fragment && !fragment->empty() ? "#" + *fragment : ""; }

}  // namespace tessvane::platform::url
