#include "editor/json_text.hpp"

namespace tessvane::editor {
namespace {

// The escape of a byte that JSON does not allow raw inside a string; empty for
// every other byte.
std::string_view escape_of(unsigned char byte, char (&buffer)[7]) {
  switch (byte) {
    case '"': return "\\\"";
    case '\\': return "\\\\";
    case '\b': return "\\b";
    case '\f': return "\\f";
    case '\n': return "\\n";
    case '\r': return "\\r";
    case '\t': return "\\t";
    default: break;
  }
  if (byte >= 0x20) return {};
  constexpr char hex[] = "0123456789abcdef";
  buffer[0] = '\\';
  buffer[1] = 'u';
  buffer[2] = '0';
  buffer[3] = '0';
  buffer[4] = hex[byte >> 4];
  buffer[5] = hex[byte & 0xF];
  return {buffer, 6};
}

void append_json_string(std::string& out, std::string_view valid_utf8) {
  out.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied
  char buffer[7];
  for (std::size_t i = 0; i < valid_utf8.size(); ++i) {
    const std::string_view escape = escape_of(static_cast<unsigned char>(valid_utf8[i]), buffer);
    if (escape.empty()) continue;
    out.append(valid_utf8.substr(run, i - run));
    out.append(escape);
    run = i + 1;
  }
  out.append(valid_utf8.substr(run));
  out.push_back('"');
}

}  // namespace

std::string json_string(std::string_view valid_utf8) {
  std::string out;
  out.reserve(valid_utf8.size() + valid_utf8.size() / 16 + 2);
  append_json_string(out, valid_utf8);
  return out;
}

std::string json_string_array(const std::vector<std::string>& valid_utf8) {
  std::size_t size = 2;
  for (const auto& text : valid_utf8) size += text.size() + 3;
  std::string out;
  out.reserve(size + size / 16);
  out.push_back('[');
  for (const auto& text : valid_utf8) {
    if (out.size() > 1) out.push_back(',');
    append_json_string(out, text);
  }
  out.push_back(']');
  return out;
}

}  // namespace tessvane::editor
