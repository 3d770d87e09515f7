#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessvane::platform::url {

// A URL as the URL Standard's basic parser leaves it.
struct Url {
  std::string scheme;  // lower case, without ":"
  std::string username;
  std::string password;
  std::optional<std::string> host;  // serialised: domain, dotted IPv4, [IPv6], opaque host; "" allowed
  std::optional<std::uint16_t> port;  // absent when none or equal to the scheme's default
  bool has_opaque_path = false;
  std::vector<std::string> path;  // segments; one element holding the whole path when opaque
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool is_special() const;
  std::string href() const;      // the serialisation
  std::string origin() const;    // ASCII serialisation of the origin, or "null"
  std::string protocol() const;  // scheme + ":"
  std::string host_and_port() const;  // the `host` getter
  std::string hostname() const;
  std::string port_text() const;
  std::string pathname() const;
  std::string search() const;  // "" or "?" + query (an empty query gives "")
  std::string hash() const;    // "" or "#" + fragment
  // A file: URL whose host is absent, empty or "localhost", as a path with
  // percent escapes decoded.
  std::optional<std::filesystem::path> to_file_path() const;
};

std::optional<Url> parse(std::string_view input, const Url* base = nullptr);

std::optional<std::uint16_t> default_port(std::string_view scheme);

// application/x-www-form-urlencoded parsing: "&"-separated, empty sequences skipped,
// split at the first "=", "+" as space, percent escapes decoded, invalid UTF-8
// replaced by U+FFFD.
std::vector<std::pair<std::string, std::string>> parse_form_urlencoded(std::string_view input);

// Domain to ASCII (the URL Standard's, with libidn2's UTS #46 processing); nullopt
// when the domain is invalid.
std::optional<std::string> domain_to_ascii(std::string_view domain, bool be_strict = false);

}  // namespace tessvane::platform::url
