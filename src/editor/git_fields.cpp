/*
 * Collects the NUL-separated fields as views into the caller's text, so that text must outlive the
 * list.
 */
#include "editor/git_fields.hpp"

namespace tessvane::editor {

std::vector<std::string_view> split_nul_fields(std::string_view output) {
  std::vector<std::string_view> fields;
  for_each_nul_field(output, [&](std::string_view field) { fields.push_back(field); });
  return fields;
}

}  // namespace tessvane::editor
