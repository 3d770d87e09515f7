/*
 * Tests for a folder by stat, following links, and gives the JSON answer.
 */
#include "editor/folder_test.hpp"

#include <sys/stat.h>

#include "editor/path_text.hpp"

namespace tessvane::editor {

bool is_dir_blocking(const std::string& path) {
  // c_str would end at the NUL, testing a shorter path.
  if (holds_nul(path)) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string is_dir_response(bool is_dir) { return is_dir ? "true" : "false"; }

}  // namespace tessvane::editor
