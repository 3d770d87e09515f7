/*
 * Reads the project registry from a JSON file under HOME, turns each project with a string path
 * into an entry whose folder is checked on disk, and writes the entries as a compact JSON array of
 * objects. Any registry problem gives an empty list, not an error.
 */
#include "editor/projects.hpp"

#include "editor/folder_test.hpp"
#include "platform/json_document.hpp"
#include "platform/small_file.hpp"

#include <cstdlib>

namespace tessvane::editor {
namespace {

std::string registry_folder(const std::string& home) {
  // An empty HOME gives a path relative to the current folder.
  if (home.empty()) return ".config/tessvane";
  // Adds a slash only when HOME lacks one: "/home/a" and "/home/a/" both give
  // "/home/a/.config/tessvane".
  return home + (home.ends_with('/') ? "" : "/") + ".config/tessvane";
}

}  // namespace

std::vector<ProjectEntry> list_projects_blocking() {
  const char* home = std::getenv("HOME");
  if (home == nullptr) return {};
  const std::string folder = registry_folder(home);
  auto text = platform::read_small_text_file(folder + "/config.json");
  // projects.json is tried only when config.json cannot be read, not when it fails to parse.
  if (!text) text = platform::read_small_text_file(folder + "/projects.json");
  if (!text) return {};

  // A repeated member name keeps its last value, and the object's members come in
  // byte-wise order of their names, which is the order of the answer.
  const auto registry = platform::parse_json_document(*text);
  if (!registry || !registry->is_object()) return {};
  const auto projects = registry->find("projects");
  if (projects == registry->end() || !projects->is_object()) return {};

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
