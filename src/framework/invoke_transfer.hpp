#pragma once
#include <cstddef>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "framework/access.hpp"
#include "framework/invoke.hpp"

namespace tessvane::framework {

// A script message costs the native main loop time in proportion to its length
// before any handler sees it, so long texts travel in parts: a call's arguments as
// the page sends them, a long answer as the page asks for it.

// The longest arguments one call may carry, in UTF-16 code units of the JSON text
// the page wrote.
inline constexpr std::size_t call_length_limit = 64 * 1024 * 1024;
// The most bytes of an answer that one reply carries.
inline constexpr std::size_t answer_part_size = 512 * 1024;
// Arguments up to this many bytes are parsed on the main thread; longer ones on a
// pool thread, so that parsing never holds up the main loop.
inline constexpr std::size_t inline_parse_limit = 64 * 1024;

enum class PayloadKind { Json, Bytes };
using Payload = std::variant<nlohmann::json, Bytes>;

// The rejection of a call whose arguments are longer than the limit.
std::string call_too_long_text(const std::string& command, std::size_t length);

// Where the part of `text` that starts at `begin` ends: at most `size` bytes on, and
// never inside a UTF-8 sequence (each part must be valid UTF-8 on its own).
std::size_t part_end(std::string_view text, std::size_t begin, std::size_t size = answer_part_size);

// Why the text the page sent gives no payload: it is neither JSON nor base64 as its
// kind says, or its JSON nests deeper than the native side reads.
enum class PayloadFault { Malformed, TooDeep };

// The rejection of a call whose arguments nest too deep.
std::string call_too_deep_text(const std::string& command);

// The call's payload from the text the page sent: the parsed JSON, or the bytes of a
// base64 text.
std::expected<Payload, PayloadFault> decode_payload(PayloadKind kind, const std::string& text);

// The arguments' text from the parts it came in.
std::string join_parts(std::vector<std::string> parts);

// One window's transfers in progress. Each belongs to the document that started it:
// a new document drops them all, and another document gets nothing of them. Main
// thread only.
class Transfers {
 public:
  struct Upload {
    std::string command;
    PayloadKind kind = PayloadKind::Json;
    InvokeRoute route = InvokeRoute::Refused;
    std::string page;         // the committed address of the document that called
    std::size_t length = 0;   // as announced, in UTF-16 code units
    // The UTF-8 received so far, part by part: joining them is left to the thread
    // that parses them, so that the main thread never copies or grows a long text.
    std::vector<std::string> parts;
    std::size_t size = 0;
  };
  struct Part {
    std::shared_ptr<const std::string> text;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool last = false;
    std::string_view view() const { return std::string_view(*text).substr(begin, end - begin); }
  };

  // The window committed a new document: what the old one left is dropped.
  void begin_document(std::string page);

  // Starts receiving a call's arguments; the token names it in its parts. Refused,
  // never making room by dropping another, when `max_uploads` are arriving already.
  std::expected<std::uint64_t, std::string> start_upload(Upload upload);
  // Adds one part; with the last one, hands back the whole upload. An error text
  // when the upload is unknown (dropped, or of another document) or grows past what
  // its announced length allows; the upload is dropped then.
  std::expected<std::optional<Upload>, std::string> add_part(std::uint64_t token, std::string_view page,
                                                             std::string part, bool last);

  // Starts sending a long answer; returns its token and first part. The others are
  // taken in turn with `next_part`. An error text when the answer's document is
  // no longer the window's.
  std::expected<std::pair<std::uint64_t, Part>, std::string> start_download(std::string page, std::string text);
  std::expected<Part, std::string> next_part(std::uint64_t token, std::string_view page);

  std::size_t uploads() const { return uploads_.size(); }
  std::size_t downloads() const { return downloads_.size(); }

  // The relay sends the parts of this many calls' arguments at a time and holds the
  // others back until one has arrived whole, so that a document's pending calls
  // hold little of the native side's memory.
  static constexpr std::size_t max_uploads = 4;

 private:
  struct Download {
    std::string page;
    std::shared_ptr<const std::string> text;
    std::size_t sent = 0;
  };
  Part take_part(std::map<std::uint64_t, Download>::iterator it);

  std::string page_;
  std::uint64_t next_token_ = 1;
  std::map<std::uint64_t, Upload> uploads_;
  std::map<std::uint64_t, Download> downloads_;
};

// The refusal of a call whose arguments would be one more than arrive at once.
std::string too_many_uploads_text(const std::string& command);

}  // namespace tessvane::framework
