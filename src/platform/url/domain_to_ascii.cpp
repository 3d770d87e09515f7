#include <idn2.h>

#include <algorithm>
#include <vector>

#include "platform/text.hpp"
#include "platform/url/code_points.hpp"
#include "platform/url/punycode.hpp"
#include "platform/url/url.hpp"

// Domain to ASCII is UTS #46 non-transitional processing with CheckHyphens and
// VerifyDnsLength off. libidn2 performs the mapping, normalisation and validity
// checks, but in non-transitional mode it adds IDNA2008's stricter code point
// rules (also when it checks its own A-label once more), it always checks
// hyphens and DNS lengths, and it carries mapping tables older than Unicode
// 15.1. The code below bridges exactly those differences; where it cannot tell
// (symbols in a right-to-left label), libidn2's stricter answer stands.

namespace tessvane::platform::url {
namespace {

struct Lookup {
  std::optional<std::string> ascii;
  int error = IDN2_OK;
};

Lookup idn2_lookup(std::u32string_view label, int flags) {
  const std::string utf8 = code_points_to_utf8(label);
  char* out = nullptr;
  const int rc = idn2_lookup_u8(reinterpret_cast<const uint8_t*>(utf8.c_str()),
                                reinterpret_cast<uint8_t**>(&out), flags);
  if (rc != IDN2_OK) return {std::nullopt, rc};
  Lookup result{std::string(out), IDN2_OK};
  idn2_free(out);
  return result;
}

// Deviation characters are where transitional and non-transitional mapping
// differ. The joiners need the CONTEXTJ rule; sharp s and final sigma are
// valid as they stand and never take part in normalisation.
bool is_joiner(char32_t c) { return c == 0x200C || c == 0x200D; }
bool is_inert_deviation(char32_t c) { return c == 0xDF || c == 0x3C2; }
bool is_deviation(char32_t c) { return is_joiner(c) || is_inert_deviation(c); }

// The blocks of the right-to-left scripts (and Arabic digits). A label with none
// of these can never be subject to the Bidi rule.
bool may_be_right_to_left(char32_t c) {
  return (c >= 0x590 && c <= 0x8FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
         (c >= 0x1E800 && c <= 0x1EFFF);
}

bool any_of(std::u32string_view text, bool (*test)(char32_t)) {
  return std::any_of(text.begin(), text.end(), test);
}

// Only libidn2's non-transitional mode applies the Bidi and CONTEXTJ rules (and
// with them IDNA2008's stricter code point rules). Without deviation characters
// transitional mapping equals non-transitional mapping, and libidn2's
// transitional mode checks UTS #46 validity without IDNA2008's additions.
int mode_for(std::u32string_view label) {
  return any_of(label, is_deviation) || any_of(label, may_be_right_to_left) ? IDN2_NONTRANSITIONAL
                                                                             : IDN2_TRANSITIONAL;
}

// Unicode 15.1 revised the IDNA mapping table for these code points; libidn2
// 2.3 still marks them disallowed (or maps U+1E9E to "ss"). Remove this once
// the distribution's libidn2 carries 15.1 tables.
void apply_unicode_15_1_mappings(std::u32string& text) {
  std::u32string out;
  for (const char32_t c : text) {
    if (c == 0x180E || (c >= 0x206A && c <= 0x206F)) continue;
    switch (c) {
      case 0x1E9E: out += U'\u00DF'; break;
      case 0x04C0: out += U'\u04CF'; break;
      case 0x2183: out += U'\u2184'; break;
      case 0x2F868: out += U'\u36FC'; break;
      default: out += c;
    }
  }
  text = std::move(out);
}

std::vector<std::u32string> split_labels(std::u32string_view domain) {
  std::vector<std::u32string> labels(1);
  for (const char32_t c : domain) {
    if (c == U'.' || c == 0x3002 || c == 0xFF0E || c == 0xFF61)
      labels.emplace_back();
    else
      labels.back() += c;
  }
  return labels;
}

bool is_hyphen_or_length_error(int rc) {
  return rc == IDN2_2HYPHEN || rc == IDN2_HYPHEN_STARTEND || rc == IDN2_TOO_BIG_LABEL ||
         rc == IDN2_TOO_BIG_DOMAIN || rc == IDN2_PUNYCODE_BIG_OUTPUT;
}

// libidn2's result for a chunk turned back into (mapped) Unicode.
std::optional<std::u32string> to_unicode(std::string_view ascii) {
  if (ascii.find('.') != std::string_view::npos) return std::nullopt;
  if (ascii.size() >= 4 && ascii.starts_with("xn--")) return punycode_decode(ascii.substr(4));
  return std::u32string(ascii.begin(), ascii.end());
}

std::string encode_label(std::u32string_view mapped) {
  std::u32string lower(mapped);
  for (char32_t& c : lower)
    if (c >= U'A' && c <= U'Z') c += 32;
  if (std::all_of(lower.begin(), lower.end(), [](char32_t c) { return c < 0x80; }))
    return code_points_to_utf8(lower);
  const auto encoded = punycode_encode(lower);
  return encoded ? "xn--" + *encoded : std::string();
}

// Maps a label of left-to-right text while keeping sharp s and final sigma, and
// without libidn2's hyphen and length checks, which UTS #46 does not make here.
// Hyphens, sharp s and final sigma map to themselves, never combine and are no
// context for a joiner, and neither is a boundary between two ASCII characters;
// so the label is mapped in chunks cut there and encoded whole afterwards. A
// chunk that starts with a combining mark is refused, which errs on the strict
// side.
std::optional<std::string> map_in_chunks(std::u32string_view label, int flags) {
  constexpr std::size_t chunk_length = 16;
  std::u32string mapped;
  std::u32string chunk;
  const auto flush = [&]() -> bool {
    if (chunk.empty()) return true;
    const Lookup result = idn2_lookup(chunk, mode_for(chunk) | flags);
    if (!result.ascii) return false;
    const auto unicode = to_unicode(*result.ascii);
    if (!unicode) return false;
    mapped += *unicode;
    chunk.clear();
    return true;
  };
  for (const char32_t c : label) {
    if (c == U'-' || is_inert_deviation(c)) {
      if (!flush()) return std::nullopt;
      mapped += c;
      continue;
    }
    if (chunk.size() >= chunk_length && c < 0x80 && chunk.back() < 0x80 && !flush())
      return std::nullopt;
    chunk += c;
  }
  if (!flush()) return std::nullopt;
  const std::string encoded = encode_label(mapped);
  if (encoded.empty() || encoded.starts_with("xn--") != !is_ascii(code_points_to_utf8(mapped)))
    return std::nullopt;
  return encoded;
}

std::optional<std::string> label_to_ascii(std::u32string label, bool be_strict) {
  if (label.empty()) return std::string();
  const int extra_flags = be_strict ? IDN2_USE_STD3_ASCII_RULES : 0;
  const std::string utf8 = code_points_to_utf8(label);
  if (is_ascii(utf8)) {
    const std::string lower = ascii_lowercase(utf8);
    if (!lower.starts_with("xn--")) return lower;
    const auto decoded = punycode_decode(std::string_view(lower).substr(4));
    if (!decoded || decoded->empty()) return std::nullopt;
    const Lookup result = idn2_lookup(label, mode_for(*decoded) | extra_flags);
    if (!result.ascii) return std::nullopt;
    return ascii_lowercase(*result.ascii);
  }
  if (ascii_lowercase(utf8).starts_with("xn--")) return std::nullopt;
  apply_unicode_15_1_mappings(label);
  // libidn2 would check its own A-label against IDNA2008 once more, refusing
  // the ASCII punctuation that UTS #46 allows here; the Unicode label it came
  // from has been checked already.
  const int unicode_flags = extra_flags | IDN2_NO_ALABEL_ROUNDTRIP;
  // The Bidi rule holds for the label as a whole, so it is never cut.
  if (any_of(label, may_be_right_to_left)) {
    const Lookup result = idn2_lookup(label, IDN2_NONTRANSITIONAL | unicode_flags);
    if (!result.ascii) return std::nullopt;
    return ascii_lowercase(*result.ascii);
  }
  if (!any_of(label, is_deviation)) {
    const Lookup result = idn2_lookup(label, IDN2_TRANSITIONAL | unicode_flags);
    if (result.ascii) return ascii_lowercase(*result.ascii);
    if (!is_hyphen_or_length_error(result.error)) return std::nullopt;
  }
  return map_in_chunks(label, unicode_flags);
}

bool is_ldh(std::string_view label) {
  return std::all_of(label.begin(), label.end(),
                     [](char c) { return is_ascii_alphanumeric(c) || c == '-'; });
}

bool fits_dns(const std::vector<std::string>& labels) {
  std::size_t total = 0;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const bool root = i + 1 == labels.size() && i > 0 && labels[i].empty();
    if (!root && (labels[i].empty() || labels[i].size() > 63)) return false;
    total += labels[i].size() + (root ? 0 : 1);
  }
  return total >= 2 && total - 1 <= 253;
}

}  // namespace

std::optional<std::string> domain_to_ascii(std::string_view bytes, bool be_strict) {
  // A NUL would end the text libidn2 sees; it is a forbidden code point anyway.
  if (bytes.find('\0') != std::string_view::npos) return std::nullopt;
  const std::string domain = utf8_lossy(bytes);
  // For ASCII input the non-strict processing amounts to lower-casing.
  if (!be_strict && is_ascii(domain)) return ascii_lowercase(domain);
  std::vector<std::string> labels;
  for (auto& label : split_labels(utf8_to_code_points(domain))) {
    auto ascii = label_to_ascii(std::move(label), be_strict);
    if (!ascii) return std::nullopt;
    if (be_strict && !is_ldh(*ascii)) return std::nullopt;
    labels.push_back(std::move(*ascii));
  }
  if (be_strict && !fits_dns(labels)) return std::nullopt;
  std::string result;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i > 0) result += '.';
    result += labels[i];
  }
  return result;
}

}  // namespace tessvane::platform::url
