/*
 * Byte-level UTF-8 helpers. Validation and lossy repair share one scan: ascii_run skips plain
 * ASCII quickly and valid_sequence judges each multi-byte sequence. Trimming decodes code points
 * with decode_at, which trusts its input to be valid already, while quoting and case-insensitive
 * comparison work byte by byte.
 */
#include "platform/text.hpp"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tessvane::platform {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `p`, or 0 when it is not valid;
// `consumed` is the length of the maximal invalid subpart otherwise.
std::size_t valid_sequence(const unsigned char* p, const unsigned char* end, std::size_t& consumed) {
  const unsigned char b0 = p[0];
  consumed = 1;
  if (b0 < 0x80) return 1;
  std::size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  // For E0, ED, F0 and F4 the range of the first continuation byte is narrowed, ruling out
  // overlong forms, surrogates and values above U+10FFFF; C0, C1 and F5 to FF fall to the final
  // else.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t i = 1; i <= need; ++i) {
    if (p + i >= end) return 0;
    if (p[i] < lo || p[i] > hi) return 0;
    // Only the first continuation byte has the narrowed range.
    lo = 0x80;
    hi = 0xBF;
    // consumed counts the bytes accepted so far, so a broken sequence is replaced as one unit. For
    // E2 82 at the end of input both bytes go as one; for E0 80 only E0 goes, since 80 is below
    // A0.
    consumed = i + 1;
  }
  return need + 1;
}

// Length of the run of ASCII bytes at `p`, eight at a time where it can.
std::size_t ascii_run(const unsigned char* p, const unsigned char* end) {
  const unsigned char* q = p;
  while (end - q >= 8) {
    std::uint64_t word;
    // memcpy reads the eight bytes without needing aligned memory.
    std::memcpy(&word, q, 8);
    // The mask keeps the top bit of each byte, so any set bit means a non-ASCII byte in the word;
    // the byte loop below then finds which one.
    if (word & 0x8080808080808080ull) break;
    q += 8;
  }
  while (q < end && *q < 0x80) ++q;
  return static_cast<std::size_t>(q - p);
}

char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& len) {
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) { len = 1; return b0; }
  // The length comes from the lead byte alone, and the mask keeps its payload bits: 0x1F for two
  // bytes, 0x0F for three, 0x07 for four. Bytes past the end of text are not read.
  len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  char32_t cp = b0 & (0x3F >> (len - 1));
  for (std::size_t i = 1; i < len && pos + i < text.size(); ++i)
    cp = (cp << 6) | (static_cast<unsigned char>(text[pos + i]) & 0x3F);
  return cp;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    const std::size_t run = ascii_run(p, end);
    out.append(reinterpret_cast<const char*>(p), run);
    p += run;
    if (p == end) break;
    std::size_t consumed = 0;
    const std::size_t len = valid_sequence(p, end, consumed);
    if (len) {
      out.append(reinterpret_cast<const char*>(p), len);
      p += len;
    } else {
      // One replacement per invalid subpart, after which the scan resumes past the consumed bytes.
      out.append(replacement);
      p += consumed;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  while (p < end) {
    p += ascii_run(p, end);
    if (p == end) break;
    std::size_t consumed = 0;
    const std::size_t len = valid_sequence(p, end, consumed);
    // Unlike utf8_lossy, the scan stops at the first invalid sequence.
    if (!len) return false;
    p += len;
  }
  return true;
}

std::string_view trim_unicode(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t len = 0;
    if (!is_white_space(decode_at(text, start, len))) break;
    start += len;
  }
  std::size_t end = text.size();
  while (end > start) {
    // The scan steps back over continuation bytes (10xxxxxx) to the lead byte of the last code
    // point, and never goes past start.
    std::size_t back = end - 1;
    while (back > start && (static_cast<unsigned char>(text[back]) & 0xC0) == 0x80) --back;
    std::size_t len = 0;
    if (!is_white_space(decode_at(text, back, len))) break;
    end = back;
  }
  return text.substr(start, end - start);
}

std::string quoted_literal(std::string_view text) {
  std::string out = "\"";
  auto escape = [&out](unsigned code) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", code);
    out += buf;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          escape(c);
        } else if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
          // U+0080 to U+009F, the C1 controls, are two bytes in UTF-8: C2 80 to C2 9F.
          escape(static_cast<unsigned char>(text[++i]));
        } else {
          // Other bytes, including the parts of multi-byte sequences, are copied unchanged.
          out += text[i];
        }
    }
  }
  out += '"';
  return out;
}

bool equals_ignore_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Only A to Z are folded, so every other byte, non-ASCII included, must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace tessvane::platform
