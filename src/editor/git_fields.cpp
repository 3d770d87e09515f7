#include "editor/git_fields.hpp"

namespace tessvane::editor {

std::vector<std::string_view> split_nul_fields(std::string_view output) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\0', start);
    if (end == std::string_view::npos) end = output.size();
    if (end > start) fields.push_back(output.substr(start, end - start));
    start = end + 1;
  }
  return fields;
}

}  // namespace tessvane::editor
