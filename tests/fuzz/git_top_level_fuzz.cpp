#include <cstddef>
#include <cstdint>
#include <string>

#include "editor/repo_info.hpp"
#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"

// The output of git rev-parse --show-toplevel --symbolic-full-name HEAD, decoded as
// the git runner decodes it: a top folder that may hold anything but NUL, then
// HEAD's full name on the last line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace editor = tessvane::editor;
  const std::string output =
      tessvane::platform::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto read = editor::top_and_branch(output);

  std::string_view lines = output;
  if (lines.ends_with('\n')) lines.remove_suffix(1);
  const std::size_t cut = lines.rfind('\n');
  fuzz_check(read.has_value() == (cut != std::string_view::npos), "two lines are not read as two", output);
  if (!read) return 0;
  const auto& [top, branch] = *read;
  // Only the one line end git adds goes: the top folder is all before the last line,
  // blanks and line feeds at its ends included.
  fuzz_check(top == lines.substr(0, cut), "top folder is not the text before the last line", output, top);
  const std::string_view head = lines.substr(cut + 1);
  const std::string_view wanted = head.starts_with("refs/heads/") ? head.substr(11) : std::string_view();
  fuzz_check(branch == wanted, "branch is not HEAD's name below refs/heads/", output, branch);
  return 0;
}
