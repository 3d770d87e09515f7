#include "editor/changed_files.hpp"

#include "editor/git_fields.hpp"
#include "editor/git_runner.hpp"

namespace tessvane::editor {
namespace {

// The first character of a field, whole: the text is valid UTF-8, and cutting a
// multi-byte character would not be.
std::string first_character(std::string_view field) {
  std::size_t length = 1;
  while (length < field.size() && (static_cast<unsigned char>(field[length]) & 0xC0) == 0x80) ++length;
  return std::string(field.substr(0, length));
}

// The filter drivers that the repository's settings define: "filter.NAME.clean" and
// "filter.NAME.process" name programs that git runs on a working file whose stat
// data moved, to learn whether its content did. Each is set to none for the diff,
// and not required, so that git compares the file as it is instead.
std::expected<std::vector<GitSetting>, std::string> filters_off(const std::string& root) {
  auto listed = run_git(root, {"config", "--null", "--name-only", "--get-regexp", "^filter\\..*\\.(clean|process)$"});
  // git config answers 1, and says nothing, when no setting matches.
  if (!listed) {
    if (listed.error().empty()) return std::vector<GitSetting>{};
    return std::unexpected(std::move(listed.error()));
  }
  std::vector<GitSetting> settings;
  for_each_nul_field(*listed, [&](std::string_view key) {
    const std::size_t last_dot = key.rfind('.');
    const std::string driver(key.substr(0, last_dot));
    for (const char* variable : {".clean", ".process"}) settings.push_back({driver + variable, ""});
    settings.push_back({driver + ".required", "false"});
  });
  return settings;
}

}  // namespace

std::vector<ChangedFile> parse_name_status(std::string_view output) {
  const auto fields = split_nul_fields(output);
  std::vector<ChangedFile> files;
  std::size_t next = 0;
  while (next < fields.size()) {
    std::string status = first_character(fields[next++]);
    // Renames and copies name their source first; the page wants the destination.
    if (status == "R" || status == "C") ++next;
    if (next >= fields.size()) break;
    files.push_back({std::string(fields[next++]), std::move(status)});
  }
  return files;
}

std::expected<std::vector<ChangedFile>, std::string> changed_files_blocking(const std::string& root,
                                                                            const std::string& base) {
  auto filters = filters_off(root);
  if (!filters) return std::unexpected(std::move(filters.error()));
  // The base comes from the page; after --end-of-options git reads it as a revision
  // even when it begins with "-". A submodule's own working files are not looked at:
  // git would ask the submodule, whose settings can name programs of their own.
  auto diff = run_git(root, {"diff", "--name-status", "-z", "-M", "--ignore-submodules=dirty", "--end-of-options", base},
                      *filters);
  if (!diff) return std::unexpected(std::move(diff.error()));
  auto files = parse_name_status(*diff);
  if (auto untracked = run_git(root, {"ls-files", "-z", "--others", "--exclude-standard"})) {
    for (const auto path : split_nul_fields(*untracked)) files.push_back({std::string(path), "U"});
  }
  return files;
}

nlohmann::ordered_json serialize_changed_file(const ChangedFile& file) {
  return {{"path", file.path}, {"status", file.status}};
}

std::string changed_files_response(const std::vector<ChangedFile>& files) {
  auto array = nlohmann::ordered_json::array();
  for (const auto& file : files) array.push_back(serialize_changed_file(file));
  return array.dump();
}

}  // namespace tessvane::editor
