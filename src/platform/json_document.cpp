/*
 * parse_json_document runs the library's SAX reader with DepthLimitedBuilder, which passes every
 * event on to the library's own tree builder. It counts nesting at each start and end of an array
 * or object. The first level past json_depth_limit makes it return false, which stops the reading
 * and records a too-deep refusal. A parse error is recorded with the library's exception id cut
 * off.
 */
#include "platform/json_document.hpp"

namespace tessvane::platform {
namespace {

using json = nlohmann::json;

// Builds the value as the library's own reader does, and stops reading at the first
// array or object beyond the depth limit.
class DepthLimitedBuilder {
 public:
  // The false keeps the library builder from throwing, so that syntax errors arrive as parse_error
  // calls instead.
  explicit DepthLimitedBuilder(json& root) : builder_(root, false) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(json::number_float_t value, const json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(json::string_t& value) { return builder_.string(value); }
  bool binary(json::binary_t& value) { return builder_.binary(value); }
  bool key(json::string_t& value) { return builder_.key(value); }
  // The depth is checked first, so the library builder never opens a level beyond the limit.
  bool start_object(std::size_t size) { return deeper() && builder_.start_object(size); }
  bool end_object() {
    // Starts always raise the count, so each end undoes exactly one counted start.
    --depth_;
    return builder_.end_object();
  }
  bool start_array(std::size_t size) { return deeper() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  bool parse_error(std::size_t position, const std::string& token, const json::exception& error) {
    refusal_ = JsonRefusal{false, without_id(error.what())};
    return builder_.parse_error(position, token, error);
  }

  const std::optional<JsonRefusal>& refusal() const { return refusal_; }

 private:
  bool deeper() {
    // With a limit of 512, the 512th nested level is accepted and the 513th start is refused.
    if (++depth_ <= json_depth_limit) return true;
    refusal_ = JsonRefusal{true, json_too_deep_text()};
    return false;
  }

  // The library's complaint names the line and column already; its exception id
  // ("[json.exception.parse_error.101] ") says nothing to a reader.
  static std::string without_id(std::string_view text) {
    if (text.starts_with('[')) {
      if (const auto end = text.find("] "); end != std::string_view::npos) text.remove_prefix(end + 2);
    }
    return std::string(text);
  }

  nlohmann::detail::json_sax_dom_parser<json> builder_;
  std::size_t depth_ = 0;
  std::optional<JsonRefusal> refusal_;
};

}  // namespace

std::string json_too_deep_text() {
  return "nested deeper than the limit of " + std::to_string(json_depth_limit) + " levels";
}

std::expected<json, JsonRefusal> parse_json_document(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF"))
    return std::unexpected(JsonRefusal{false, "parse error at line 1, column 1: a byte-order mark is not JSON"});
  json value;
  DepthLimitedBuilder builder(value);
  // A refusal is recorded even when sax_parse reports success. When the reading fails without one,
  // the text falls back to "not JSON".
  if (!json::sax_parse(text, &builder) || builder.refusal())
    return std::unexpected(builder.refusal().value_or(JsonRefusal{false, "not JSON"}));
  return value;
}

}  // namespace tessvane::platform
