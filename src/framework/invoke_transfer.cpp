/*
 * Moves long texts between the page and the native side in parts. An upload is started with its
 * announced length and fed parts through add_part until the last part hands it back whole, for
 * join_parts and decode_payload to turn into JSON or bytes. A download is started with its whole
 * answer, and part_end cuts it into pieces that are each whole UTF-8, handed out one per
 * next_part. Transfers ties each transfer to the window's committed document, and begin_document
 * drops all of them. Uploads and downloads draw tokens from one counter, so the two maps never
 * share a token.
 */
#include "framework/invoke_transfer.hpp"

#include <array>

#include "platform/json_document.hpp"

namespace tessvane::framework {
namespace {

// The page writes bytes with btoa: the standard alphabet, padded to whole quads.
std::optional<Bytes> decode_base64(std::string_view text) {
  // Built once at compile time: each byte maps to its six-bit value, and -1 marks every byte
  // outside the alphabet, '=' included.
  static constexpr auto values = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return table;
  }();
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The size here is a nonzero multiple of four, so size-2 exists. Example: "TWE=" has padding 1,
  // its quad is 19<<18|22<<12|4<<6 = 0x4D6100, and two bytes are kept, 0x4D and 0x61.
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  Bytes bytes;
  bytes.reserve(text.size() / 4 * 3);
  for (std::size_t at = 0; at < text.size(); at += 4) {
    const bool final_quad = at + 4 == text.size();
    std::uint32_t quad = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const bool padded = final_quad && i >= 4 - padding;
      const auto value = values[static_cast<unsigned char>(text[at + i])];
      // Padding positions must hold '=', and every other position a letter of the alphabet; an '='
      // anywhere else has the value -1 and fails.
      if (padded ? text[at + i] != '=' : value < 0) return std::nullopt;
      quad = quad << 6 | static_cast<std::uint32_t>(padded ? 0 : value);
    }
    const std::size_t count = final_quad ? 3 - padding : 3;
    for (std::size_t i = 0; i < count; ++i) bytes.push_back(static_cast<std::uint8_t>(quad >> (16 - 8 * i)));
  }
  return bytes;
}

std::string dropped_text() { return "the transfer is unknown or was dropped"; }

}  // namespace

std::string call_too_long_text(const std::string& command, std::size_t length) {
  return "the arguments of " + command + " are " + std::to_string(length) +
         " characters long, over the limit of " + std::to_string(call_length_limit) + " for one call";
}

std::size_t part_end(std::string_view text, std::size_t begin, std::size_t size) {
  if (begin >= text.size()) return text.size();
  if (text.size() - begin <= size) return text.size();
  // Example: with bytes 61 C3 A9, begin 0 and size 2, end lands on A9, a continuation byte, so it
  // backs off to 1 and the part holds only 61.
  std::size_t end = begin + size;
  // Back off over continuation bytes to the start of the sequence the cut fell in.
  while (end > begin && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  // A part too short to hold one sequence cannot happen with parts of useful size;
  // should it, the part takes the whole sequence rather than none of it.
  if (end == begin) {
    end = begin + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  }
  return end;
}

std::string call_too_deep_text(const std::string& command) {
  return "the arguments of " + command + " are " + platform::json_too_deep_text();
}

std::expected<Payload, PayloadFault> decode_payload(PayloadKind kind, const std::string& text) {
  if (kind == PayloadKind::Bytes) {
    auto bytes = decode_base64(text);
    if (!bytes) return std::unexpected(PayloadFault::Malformed);
    return Payload(std::move(*bytes));
  }
  auto json = platform::parse_json_document(text);
  // Only JSON can be too deep; a bad base64 text and any other parse error both count as
  // Malformed.
  if (!json) return std::unexpected(json.error().too_deep ? PayloadFault::TooDeep : PayloadFault::Malformed);
  return Payload(std::move(*json));
}

std::string join_parts(std::vector<std::string> parts) {
  // A single part is moved out without a copy; an empty vector gives an empty text.
  if (parts.size() == 1) return std::move(parts.front());
  std::size_t size = 0;
  for (const auto& part : parts) size += part.size();
  std::string text;
  text.reserve(size);
  for (auto& part : parts) {
    text.append(part);
    // Each part's buffer is freed as soon as it is appended, so the parts and the joined text are
    // never both held in full.
    std::string().swap(part);
  }
  return text;
}

std::string too_many_uploads_text(const std::string& command) {
  return "the arguments of " + command + " cannot be taken: the arguments of " + std::to_string(Transfers::max_uploads) +
         " calls are arriving already, the most at once";
}

void Transfers::begin_document(std::string page) {
  // next_token_ is not reset, so a token from the old document never names a transfer of the new
  // one.
  page_ = std::move(page);
  uploads_.clear();
  downloads_.clear();
}

std::expected<std::uint64_t, std::string> Transfers::start_upload(Upload upload) {
  // A call from a document that is no longer the window's is refused as dropped.
  if (upload.page != page_) return std::unexpected(dropped_text());
  if (uploads_.size() >= max_uploads) return std::unexpected(too_many_uploads_text(upload.command));
  const auto token = next_token_++;
  uploads_.emplace(token, std::move(upload));
  return token;
}

std::expected<std::optional<Transfers::Upload>, std::string> Transfers::add_part(std::uint64_t token,
                                                                                  std::string_view page,
                                                                                  std::string part, bool last) {
  const auto it = uploads_.find(token);
  // A known token asked for by another document's page drops the transfer as well, so neither page
  // gets any more of it.
  if (it == uploads_.end() || it->second.page != page) {
    if (it != uploads_.end()) uploads_.erase(it);
    return std::unexpected(dropped_text());
  }
  auto& upload = it->second;
  // A UTF-16 code unit takes at most three bytes of UTF-8.
  if (upload.size + part.size() > 3 * upload.length) {
    uploads_.erase(it);
    return std::unexpected("the arguments are longer than announced");
  }
  upload.size += part.size();
  upload.parts.push_back(std::move(part));
  if (!last) return std::optional<Upload>();
  // Moved out before the erase, because erasing destroys the map's copy.
  auto finished = std::move(upload);
  uploads_.erase(it);
  return std::optional<Upload>(std::move(finished));
}

Transfers::Part Transfers::take_part(std::map<std::uint64_t, Download>::iterator it) {
  auto& download = it->second;
  // The parts share the answer's text, so no part copies it, and a Part keeps the text alive after
  // its download is erased.
  Part part{download.text, download.sent, part_end(*download.text, download.sent), false};
  download.sent = part.end;
  part.last = part.end >= download.text->size();
  // Once the last part is taken the download is forgotten, and a later next_part for its token is
  // answered as dropped.
  if (part.last) downloads_.erase(it);
  return part;
}

std::expected<std::pair<std::uint64_t, Transfers::Part>, std::string> Transfers::start_download(std::string page,
                                                                                             std::string text) {
  if (page != page_) return std::unexpected(dropped_text());
  const auto token = next_token_++;
  const auto it =
      downloads_.emplace(token, Download{std::move(page), std::make_shared<const std::string>(std::move(text)), 0})
          .first;
  // An answer no longer than one part goes out whole as a first part that is also the last, so its
  // download is already erased when the token is returned.
  return std::pair{token, take_part(it)};
}

std::expected<Transfers::Part, std::string> Transfers::next_part(std::uint64_t token, std::string_view page) {
  const auto it = downloads_.find(token);
  if (it == downloads_.end() || it->second.page != page) {
    if (it != downloads_.end()) downloads_.erase(it);
    return std::unexpected(dropped_text());
  }
  return take_part(it);
}

}  // namespace tessvane::framework
