#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/url/url.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

using tessvane::platform::url::Url;
namespace url = tessvane::platform::url;

void check_record(const Url& u, std::string_view input) {
  const std::string href = u.href();
  // Everything but printable ASCII is percent-encoded; a space survives only
  // inside an opaque path.
  for (const char c : href) {
    const auto b = static_cast<unsigned char>(c);
    fuzz_check(b >= 0x20 && b < 0x7F, "href holds a byte outside printable ASCII", input, href);
  }
  if (!u.has_opaque_path)
    fuzz_check(href.find(' ') == std::string::npos, "space outside an opaque path", input, href);
  if (u.is_special() && u.scheme != "file")
    fuzz_check(u.host && !u.host->empty(), "special URL without a host", input, href);
  if (u.port) fuzz_check(url::default_port(u.scheme) != u.port, "default port kept", input, href);
  fuzz_check(!u.has_opaque_path || u.path.size() == 1, "opaque path not one segment", input, href);

  // The serialisation is a fixed point of parsing: href parses to a URL that
  // serialises to the same text and has the same parts.
  const auto again = url::parse(href);
  fuzz_check(again.has_value(), "href does not parse again", input, href);
  fuzz_check(again->href() == href, "href changes when parsed again", href, again->href());
  fuzz_check(again->scheme == u.scheme && again->username == u.username &&
                 again->password == u.password && again->host == u.host &&
                 again->port == u.port && again->has_opaque_path == u.has_opaque_path &&
                 again->path == u.path && again->query == u.query && again->fragment == u.fragment,
             "parts change when href is parsed again", input, href);
  fuzz_check(again->origin() == u.origin(), "origin changes when parsed again", href,
             again->origin());
  if (const auto path = u.to_file_path()) fuzz_check(!path->empty(), "empty file path", input, href);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // The whole input as an absolute URL.
  if (const auto u = url::parse(bytes)) check_record(*u, bytes);

  // Split at the first \x01 byte: a base and a reference parsed against it.
  if (const auto cut = bytes.find('\x01'); cut != std::string_view::npos) {
    const auto base = url::parse(bytes.substr(0, cut));
    if (base) {
      const auto reference = bytes.substr(cut + 1);
      if (const auto u = url::parse(reference, &*base)) check_record(*u, reference);
    }
  }

  // The whole input as a domain: ASCII results are fixed points.
  if (const auto ascii = url::domain_to_ascii(bytes)) {
    const auto again = url::domain_to_ascii(*ascii);
    fuzz_check(again.has_value() && *again == *ascii, "domain to ASCII is not idempotent", bytes,
               *ascii);
  }
  return 0;
}
