#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/editor_request.hpp"
#include "platform/text.hpp"
#include "platform/url/url.hpp"
#include "tests/fuzz/fuzz_check.hpp"

namespace {

namespace editor = tessvane::editor;
namespace url = tessvane::platform::url;

// The same reading of a signed decimal by other means: strtoll, which also takes
// leading blanks and stops at the first other character, so those are ruled out
// first.
std::optional<std::int64_t> reference_decimal(const std::string& text) {
  std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
  if (digits == text.size()) return std::nullopt;
  for (std::size_t i = digits; i < text.size(); ++i)
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (errno == ERANGE || end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

void check_request(const url::Url& link, std::string_view input) {
  const auto request = editor::editor_request_from_query(link);

  // The last occurrence of each name is what the request holds.
  editor::EditorRequest expected;
  if (link.query) {
    for (const auto& [name, value] : url::parse_form_urlencoded(*link.query)) {
      if (name == "path") expected.path = value;
      else if (name == "project") expected.project = value;
      else if (name == "branch") expected.branch = value;
      else if (name == "hint") expected.hint = value;
      else if (name == "src") expected.src = value;
      else if (name == "title") expected.title = value;
      else if (name == "artifact") expected.artifact = reference_decimal(value);
    }
  }
  fuzz_check(request == expected, "request differs from the query", input);

  // Its JSON lists the present members in declared order with their values.
  const std::string text = editor::serialize_editor_request(request);
  const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
  fuzz_check(json.is_object(), "request JSON is not an object", input, text);
  const char* order[] = {"path", "project", "branch", "hint", "artifact", "src", "title"};
  std::size_t next = 0;
  for (const auto& [name, value] : json.items()) {
    while (next < std::size(order) && name != order[next]) ++next;
    fuzz_check(next < std::size(order), "member out of order or unknown", input, text);
  }
  const auto text_member = [&](const char* name, const std::optional<std::string>& value) {
    fuzz_check(json.contains(name) == value.has_value(), "member presence differs", input, name);
    if (value) fuzz_check(json[name] == *value, "member value differs", input, name);
  };
  text_member("path", request.path);
  text_member("project", request.project);
  text_member("branch", request.branch);
  text_member("hint", request.hint);
  text_member("src", request.src);
  text_member("title", request.title);
  fuzz_check(json.contains("artifact") == request.artifact.has_value(), "artifact presence differs", input);
  // The card id is written as its digits, which a page reads exactly.
  if (request.artifact)
    fuzz_check(json["artifact"] == std::to_string(*request.artifact), "artifact value differs", input);
}

}  // namespace

// A deep link as the application receives it; an edit link becomes a request.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  fuzz_check(editor::parse_signed_decimal(input) == reference_decimal(input), "decimal reading differs", input);
  if (const auto link = url::parse(input); link && link->host && *link->host == "edit") check_request(*link, input);
  return 0;
}
