#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "editor/git_fields.hpp"
#include "editor/repo_files.hpp"
#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// git ls-files -z output, decoded as the git runner decodes it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace editor = tessvane::editor;
  const std::string output =
      tessvane::platform::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto fields = editor::split_nul_fields(output);

  // The fields are the text between NULs, none empty, nothing lost.
  std::string joined, without_nul;
  for (const auto field : fields) {
    fuzz_check(!field.empty(), "empty field", output);
    fuzz_check(field.find('\0') == std::string_view::npos, "NUL in a field", output, field);
    joined += field;
  }
  std::size_t runs = 0;
  for (std::size_t i = 0; i < output.size(); ++i) {
    if (output[i] == '\0') continue;
    if (i == 0 || output[i - 1] == '\0') ++runs;
    without_nul += output[i];
  }
  fuzz_check(joined == without_nul, "fields do not hold the text", output, joined);
  fuzz_check(fields.size() == runs, "one field per run of text", output);

  // The answer is written without the JSON library; it must read back the same.
  const std::vector<std::string> paths(fields.begin(), fields.end());
  const std::string text = editor::repo_files_response(editor::RepoFiles{output});
  const auto answer = nlohmann::json::parse(text, nullptr, false);
  fuzz_check(!answer.is_discarded(), "answer is not JSON", output, text);
  fuzz_check(answer == nlohmann::json(paths), "answer differs from the paths", output, text);
  fuzz_check(text == nlohmann::json(paths).dump(), "answer differs from the JSON library's", text,
             nlohmann::json(paths).dump());
  return 0;
}
