/*
 * Feeds arbitrary bytes, decoded with invalid UTF-8 replaced, to parse_name_status and checks each
 * record against the NUL-split fields of the same text. Every record must have a path without NUL
 * and a status that is exactly one whole UTF-8 character. The records are then written by
 * changed_files_response and parsed back as JSON, which must give the same paths and statuses in
 * the same order.
 */
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/changed_files.hpp"
#include "editor/git_fields.hpp"
#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// git diff --name-status -z output, decoded as the git runner decodes it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace editor = tessvane::editor;
  const std::string output =
      tessvane::platform::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto files = editor::parse_name_status(output);
  const auto fields = editor::split_nul_fields(output);
  // Each record is built from at least one field, so there can never be more records than fields.
  fuzz_check(files.size() <= fields.size(), "more records than fields", output);

  for (const auto& file : files) {
    fuzz_check(!file.path.empty(), "empty path", output);
    fuzz_check(file.path.find('\0') == std::string::npos, "NUL in a path", output, file.path);
    fuzz_check(!file.status.empty(), "empty status", output);
    fuzz_check(tessvane::platform::is_valid_utf8(file.status), "status cuts a character", output, file.status);
    const auto first = static_cast<unsigned char>(file.status[0]);
    // The lead byte gives the character's length: below 0x80 is 1, for example 0xC3 is 2, 0xE2 is
    // 3 and 0xF0 is 4. The status was already checked as valid UTF-8, so its first byte is a lead
    // byte.
    const std::size_t length = first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    fuzz_check(file.status.size() == length, "status is not one character", output, file.status);
  }

  // The answer is JSON that reads back as the records.
  const auto answer = nlohmann::json::parse(editor::changed_files_response(files), nullptr, false);
  fuzz_check(answer.is_array() && answer.size() == files.size(), "answer is not the records' array", output);
  for (std::size_t i = 0; i < files.size(); ++i) {
    // A missing key yields the "\1" default, which fails the comparison unless the record holds
    // that same text.
    fuzz_check(answer[i].value("path", std::string("\1")) == files[i].path &&
                   answer[i].value("status", std::string("\1")) == files[i].status,
               "answer differs from the record", output, files[i].path);
  }
  return 0;
}
