#pragma once
#include <string_view>
#include <vector>

namespace tessvane::editor {

// Calls `visit` with each field of git's NUL-separated output (the "-z" forms), in
// order. Empty fields are dropped wherever they stand, so the empty field behind the
// final NUL never counts.
template <class Visit>
void for_each_nul_field(std::string_view output, Visit visit) {
  std::size_t start = 0;
  while (start < output.size()) {
    std::size_t end = output.find('\0', start);
    if (end == std::string_view::npos) end = output.size();
    if (end > start) visit(output.substr(start, end - start));
    start = end + 1;
  }
}

// The same fields as a list of views into `output`.
std::vector<std::string_view> split_nul_fields(std::string_view output);

}  // namespace tessvane::editor
