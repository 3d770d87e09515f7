#include "editor/projects.hpp"

#include "editor/folder_test.hpp"
#include "platform/text.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>

namespace tessvane::editor {
namespace {

// The whole file as UTF-8 text; none when it cannot be read (a folder included) or
// is not UTF-8.
std::optional<std::string> read_text(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[65536];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  if (n < 0 || !platform::is_valid_utf8(text)) return std::nullopt;
  return text;
}

std::string registry_folder(const std::string& home) {
  if (home.empty()) return ".config/tessvane";
  return home + (home.ends_with('/') ? "" : "/") + ".config/tessvane";
}

}  // namespace

std::vector<ProjectEntry> list_projects_blocking() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return {};
  const std::string folder = registry_folder(home);
  auto text = read_text(folder + "/config.json");
  if (!text) text = read_text(folder + "/projects.json");
  if (!text) return {};
  // The JSON reader would skip a byte-order mark; the registry format has none.
  if (text->starts_with("\xEF\xBB\xBF")) return {};

  // A repeated member name keeps its last value, and the object's members come in
  // byte-wise order of their names, which is the order of the answer.
  const auto registry = nlohmann::json::parse(*text, nullptr, false);
  if (!registry.is_object()) return {};
  const auto projects = registry.find("projects");
  if (projects == registry.end() || !projects->is_object()) return {};

  std::vector<ProjectEntry> entries;
  for (const auto& [name, value] : projects->items()) {
    if (!value.is_object()) continue;
    const auto path = value.find("path");
    if (path == value.end() || !path->is_string()) continue;
    const auto& text_path = path->get_ref<const std::string&>();
    entries.push_back({name, text_path, is_dir_blocking(text_path)});
  }
  return entries;
}

nlohmann::ordered_json serialize_project_entry(const ProjectEntry& entry) {
  return {{"project", entry.project}, {"path", entry.path}, {"exists", entry.exists}};
}

std::string list_projects_response(const std::vector<ProjectEntry>& entries) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& entry : entries) array.push_back(serialize_project_entry(entry));
  return array.dump();
}

}  // namespace tessvane::editor
