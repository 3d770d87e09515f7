#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/fake/fake_app.hpp"
#include "framework/top_frame_rules.hpp"
#include "main/main_windows.hpp"
#include "platform/url/url.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tests/unit/support/content_rules.hpp"

namespace {

namespace url = tessvane::platform::url;
using tessvane::testing::ContentRules;

struct Filter {
  std::optional<std::string> base_host;
  ContentRules rules;
};

// The window's filter for a base host, or none when the host cannot be put into one
// (the window then decides every address at its answer only).
std::optional<Filter> filter_for(const std::optional<std::string>& base_host) {
  const auto rule_list =
      tessvane::framework::top_frame_rule_list(base_host ? std::vector{*base_host} : std::vector<std::string>{});
  if (!rule_list) return std::nullopt;
  return Filter{base_host, ContentRules(*rule_list)};
}

// Base hosts of every form, prefixes and suffixes of each other and of the tokens in
// the dictionary, one with capitals (from a base address of another scheme), and no
// base host at all.
const std::vector<Filter>& fixed_filters() {
  static const std::vector<Filter> filters = [] {
    const std::vector<std::optional<std::string>> hosts = {
        "board.example", "example", "board.example.evil.test", "b", "127.0.0.1", "127.0.0.10", "27.0.0.1",
        "[::1]", "[::10]", "localhost", "Board.Example", std::nullopt};
    std::vector<Filter> built;
    for (const auto& host : hosts) built.push_back(*filter_for(host));
    return built;
  }();
  return filters;
}

// A base host as the window takes it from the base address: an empty host is none.
std::optional<std::string> host_of(const std::optional<url::Url>& base) {
  if (!base || !base->host || base->host->empty()) return std::nullopt;
  return base->host;
}

// WebKit matches a rule against the address as its URL parser writes it out; the
// filter blocks a top-frame document exactly when it is a web address that the
// window's navigation rule refuses.
void check(const Filter& filter, const url::Url& address, std::string_view input) {
  static tessvane::framework::fake::FakeApp app;
  const std::string href = address.href();
  const bool web = address.scheme == "http" || address.scheme == "https";
  const bool refused = !tessvane::shell::navigation_allowed(app, filter.base_host, address);
  app.opener_.opened.clear();
  fuzz_check(filter.rules.blocks(href) == (web && refused), "the filter and the navigation rule disagree", input,
             filter.base_host.value_or("(no base host)") + " " + href);
}

}  // namespace

// An address, or a base address and an address split at the first \x01 byte. The
// address is compared for the fixed base hosts, for its own host and for the base
// address's host.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto cut = bytes.find('\x01');
  const auto text = cut == std::string_view::npos ? bytes : bytes.substr(cut + 1);
  const auto address = url::parse(text);
  if (!address) return 0;
  for (const auto& filter : fixed_filters()) check(filter, *address, bytes);
  if (const auto own = filter_for(host_of(address))) check(*own, *address, bytes);
  if (cut != std::string_view::npos)
    if (const auto base = filter_for(host_of(url::parse(bytes.substr(0, cut))))) check(*base, *address, bytes);
  return 0;
}
