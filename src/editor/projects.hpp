#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::editor {

struct ProjectEntry {
  std::string project;  // the name the registry lists it under
  std::string path;     // exactly as the registry writes it
  bool exists = false;  // whether `path` names a folder right now
};

// The projects of the registry in `.config/tessvane` under HOME ("config.json", or
// "projects.json" when that cannot be read), sorted by name byte-wise. Any problem
// with the registry gives the empty list.
std::vector<ProjectEntry> list_projects_blocking();

nlohmann::ordered_json serialize_project_entry(const ProjectEntry& entry);

// The `list_projects` answer: a compact JSON array of objects.
std::string list_projects_response(const std::vector<ProjectEntry>& entries);

}  // namespace tessvane::editor
