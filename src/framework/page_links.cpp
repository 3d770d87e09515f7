/*
 * Scans page markup by plain string search for the same-origin files its <link> and <script> tags
 * load. Comments are skipped whole. Each tag's href or src becomes an asset key, and a repeated
 * key keeps its first position. A script's body is skipped to its closing tag, so any '<' inside
 * it is not read as markup.
 */
#include "framework/page_links.hpp"

#include <algorithm>
#include <cctype>

namespace tessvane::framework {
namespace {

bool starts_with_tag(std::string_view html, std::size_t at, std::string_view tag) {
  // One more character must follow and end the name, so "<linked" does not match, and neither does
  // "<link" at the very end of the text; the text is lowercased before it is compared with the
  // lowercase tag.
  if (html.size() - at < tag.size() + 1) return false;
  for (std::size_t i = 0; i < tag.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(html[at + i])) != tag[i]) return false;
  const char after = html[at + tag.size()];
  return after == ' ' || after == '\t' || after == '\n' || after == '\r' || after == '/' || after == '>';
}

// The quoted value of ATTRIBUTE in TAG (the text between "<name" and ">"), if any.
std::string_view attribute(std::string_view tag, std::string_view name) {
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    // The name must follow whitespace, so "data-src" is not taken for "src"; an unquoted value, or
    // a space before '=', is passed over and the search goes on.
    const bool starts_word = at > 0 && std::isspace(static_cast<unsigned char>(tag[at - 1]));
    std::size_t next = at + name.size();
    if (!starts_word || next + 1 >= tag.size() || tag[next] != '=') continue;
    const char quote = tag[next + 1];
    if (quote != '"' && quote != '\'') continue;
    const std::size_t end = tag.find(quote, next + 2);
    if (end == std::string_view::npos) return {};
    return tag.substr(next + 2, end - next - 2);
  }
  return {};
}

// A key for an address on the page's own origin; empty for any other.
std::string key_of(std::string_view address) {
  // A leading "//" names another host, and any ':' is taken as a scheme, so both give no key.
  if (address.empty() || address.starts_with("//") || address.find(':') != std::string_view::npos) return {};
  address = address.substr(0, address.find_first_of("?#"));
  if (address.empty()) return {};
  // The query and fragment are cut off first: "app.js?v=2" becomes "/app.js".
  return address.front() == '/' ? std::string(address) : "/" + std::string(address);
}

}  // namespace

std::vector<std::string> page_links(std::string_view html) {
  std::vector<std::string> keys;
  std::size_t at = 0;
  while ((at = html.find('<', at)) != std::string_view::npos) {
    if (html.substr(at).starts_with("<!--")) {
      at = html.find("-->", at);
      if (at == std::string_view::npos) break;
      continue;
    }
    const bool link = starts_with_tag(html, at + 1, "link"), script = starts_with_tag(html, at + 1, "script");
    const std::size_t end = html.find('>', at);
    if (end == std::string_view::npos) break;
    if (link || script) {
      const std::string key = key_of(attribute(html.substr(at, end - at), link ? "href" : "src"));
      if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    }
    // A script's text is not markup: its "<" are skipped with it.
    at = script ? html.find("</script", end) : end;
    if (at == std::string_view::npos) break;
    // Stepping past the '<' of "</script" means the next search starts after it and moves on to
    // the following tag.
    if (script) at += 1;
  }
  return keys;
}

}  // namespace tessvane::framework
