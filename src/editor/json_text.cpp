#include "editor/json_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tessvane::editor {
namespace {

// The escape of each byte as the JSON library writes it; length 0 for the bytes that
// are copied as they are.
struct Escape {
  char text[6];
  unsigned char length;
};
constexpr auto escapes = [] {
  std::array<Escape, 256> table{};
  constexpr char hex[] = "0123456789abcdef";
  for (int byte = 0; byte < 0x20; ++byte)
    table[byte] = {{'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]}, 6};
  const auto two = [&](unsigned char byte, char letter) { table[byte] = {{'\\', letter}, 2}; };
  two('"', '"');
  two('\\', '\\');
  two('\b', 'b');
  two('\f', 'f');
  two('\n', 'n');
  two('\r', 'r');
  two('\t', 't');
  return table;
}();

// Marks the bytes of `word` that must be escaped (a control character, a quotation
// mark, a reverse solidus) with their high bit; zero when there are none. The lowest
// mark is exact, higher ones may be spurious, so only the lowest is used.
std::uint64_t escape_marks(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  constexpr std::uint64_t highs = 0x8080808080808080ull;
  const auto zero_bytes = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
  const std::uint64_t below_space = (word - ones * 0x20) & ~word & highs;
  return below_space | zero_bytes(word ^ (ones * '"')) | zero_bytes(word ^ (ones * '\\'));
}

// Where the run of bytes copied as they are ends: from `from` up to the next byte
// that must be escaped, eight bytes at a time.
std::size_t run_end(std::string_view text, std::size_t from) {
  std::size_t i = from;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if constexpr (std::endian::native == std::endian::big) word = std::byteswap(word);
    if (const auto marks = escape_marks(word)) return i + static_cast<std::size_t>(std::countr_zero(marks) / 8);
  }
  while (i < text.size() && escapes[static_cast<unsigned char>(text[i])].length == 0) ++i;
  return i;
}

}  // namespace

// Copies run after run, each followed by its escape, straight into the string's own
// room; the room starts at the text's length and an eighth, and grows only for a
// text with more escapes than that.
void append_json_string(std::string& out, std::string_view valid_utf8) {
  // The longest a step writes past its run: an escape, or the closing quotation mark.
  constexpr std::size_t step = sizeof Escape::text;
  std::size_t at = 0;
  std::size_t used = out.size();
  std::size_t room = used + valid_utf8.size() + valid_utf8.size() / 8 + 2 + step;
  bool opened = false;
  bool closed = false;
  while (!closed) {
    std::size_t wanted = 0;
    out.resize_and_overwrite(room, [&](char* data, std::size_t size) {
      char* cursor = data + used;
      if (!opened) {
        *cursor++ = '"';
        opened = true;
      }
      for (;;) {
        const std::size_t end = run_end(valid_utf8, at);
        const std::size_t run = end - at;
        if (static_cast<std::size_t>(data + size - cursor) < run + step) {
          wanted = (cursor - data) + run + step;
          break;
        }
        std::memcpy(cursor, valid_utf8.data() + at, run);
        cursor += run;
        if (end == valid_utf8.size()) {
          *cursor++ = '"';
          closed = true;
          break;
        }
        const Escape& escape = escapes[static_cast<unsigned char>(valid_utf8[end])];
        std::memcpy(cursor, escape.text, step);
        cursor += escape.length;
        at = end + 1;
      }
      used = static_cast<std::size_t>(cursor - data);
      return used;
    });
    room = std::max(wanted, room + room / 2);
  }
}

std::string json_string(std::string_view valid_utf8) {
  std::string out;
  append_json_string(out, valid_utf8);
  return out;
}

}  // namespace tessvane::editor
