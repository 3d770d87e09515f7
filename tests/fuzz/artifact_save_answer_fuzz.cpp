/*
 * Fuzzes read_save_answer with a response built from the input and checks its result against rules
 * derived apart from it. Any status of 300 or more is an error prefixed "save <status>: ", and a
 * redirect names itself. A 204 succeeds without an address. A cut or failed body is a read error.
 * Otherwise the read succeeds exactly when parse_json_document accepts the body, and it yields an
 * address exactly when "fileUrl" is a string.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/artifact_answers.hpp"
#include "platform/json_document.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// The service's answer to an artifact save, as the HTTP client hands it over: the
// first two bytes give the status, the third whether the body was cut (too big, or
// its read failed) and whether a location is named, the rest is the body.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace editor = tessvane::editor;
  namespace http = tessvane::platform::http;
  // Fewer than three bytes cannot supply the status and flag bytes.
  if (size < 3) return 0;
  http::Response answer;
  // The two bytes form a big-endian number from 0 to 65535, so the status falls in 100 to 599;
  // bytes 0x01 0xF4 give 500, which wraps to status 100.
  answer.status = 100 + (data[0] << 8 | data[1]) % 500;
  answer.body_overflow = data[2] & 1;
  if (data[2] & 2) answer.body_error = "Network Error: cut";
  if (data[2] & 4) answer.headers.emplace_back("location", "/elsewhere");
  answer.body.assign(reinterpret_cast<const char*>(data) + 3, size - 3);
  const std::string base = "https://tessvane.app";
  const auto read = editor::read_save_answer(answer, base);
  const std::string status = std::to_string(answer.status);

  // The checks follow a precedence: the status is judged before 204 and before body faults, so a
  // 500 with a cut body must still report its status.
  if (answer.status >= 300) {
    fuzz_check(!read && read.error().starts_with("save " + status + ": "), "an error or redirect status is no error",
               answer.body);
    if (answer.status < 400) fuzz_check(read.error().find("redirect") != std::string::npos, "redirect not named");
    return 0;
  }
  if (answer.status == 204) {
    fuzz_check(read && !*read, "204 is not a save without an address", answer.body);
    return 0;
  }
  if (answer.body_error || answer.body_overflow) {
    fuzz_check(!read && read.error().starts_with("save: read: "), "an unread body is no read error", answer.body);
    return 0;
  }
  const auto document = tessvane::platform::parse_json_document(answer.body);
  fuzz_check(read.has_value() == document.has_value(), "a readable answer is refused or the reverse", answer.body);
  if (!read) {
    fuzz_check(read.error().starts_with("save: read: Failed to read JSON: "), "wrong read error", answer.body);
    return 0;
  }
  const auto file_url = document->is_object() ? document->find("fileUrl") : document->end();
  const bool names_one = document->is_object() && file_url != document->end() && file_url->is_string();
  fuzz_check(read->has_value() == names_one, "an address is made up or lost", answer.body);
  if (names_one) {
    const auto& given = file_url->get_ref<const std::string&>();
    fuzz_check(**read == (given.starts_with("http") ? given : base + given), "address differs from fileUrl",
               answer.body, **read);
  }
  return 0;
}
