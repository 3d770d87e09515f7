/*
 * Answers path commands from their text alone, using std::filesystem's lexical operations.
 * run_path_command picks the operation by name, and each operation reads its arguments from the
 * JSON object and answers a JSON text or an error text. Trailing '/' is stripped before base or
 * parent names are taken, and from normalized results. join and resolve share one routine and
 * differ only in resolve starting from the process's current folder.
 */
#include "framework/path_commands.hpp"

#include <filesystem>
#include <vector>

#include "framework/async_responder.hpp"

namespace tessvane::framework {
namespace {

namespace fs = std::filesystem;

Result<std::string> text_argument(const nlohmann::json& args, const char* key) {
  if (!args.is_object() || !args.contains(key) || !args[key].is_string())
    return fail(std::string("missing required key ") + key);
  return args[key].get<std::string>();
}

Result<std::vector<std::string>> paths_argument(const nlohmann::json& args) {
  if (!args.is_object() || !args.contains("paths") || !args["paths"].is_array())
    return fail("missing required key paths");
  std::vector<std::string> paths;
  for (const auto& p : args["paths"]) {
    if (!p.is_string()) return fail("paths must be strings");
    paths.push_back(p.get<std::string>());
  }
  return paths;
}

std::string without_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string normal(const fs::path& path) {
  const std::string text = without_trailing_separators(path.lexically_normal().string());
  // lexically_normal gives an empty path for empty input, which is answered as "."; "a/b/../c/"
  // becomes "a/c".
  return text.empty() ? "." : text;
}

Result<std::string> basename(const nlohmann::json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return fail(path.error());
  std::string name = fs::path(without_trailing_separators(*path)).filename().string();
  // A root such as "/" has no file name and fails here.
  if (name.empty()) return fail("path has no base name");
  if (args.contains("ext") && args["ext"].is_string()) {
    const std::string ext = args["ext"];
    // The suffix is cut only when something is left: with ext ".js", "x.js" gives "x", but ".js"
    // stays whole.
    if (!ext.empty() && name.size() > ext.size() && name.ends_with(ext)) name.resize(name.size() - ext.size());
  }
  return json_string(name);
}

Result<std::string> dirname(const nlohmann::json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return fail(path.error());
  const fs::path parent = fs::path(without_trailing_separators(*path)).parent_path();
  // A bare name such as "a" has no parent and fails; "/a" gives "/".
  if (parent.empty()) return fail("path has no parent folder");
  return json_string(parent.string());
}

Result<std::string> extname(const nlohmann::json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return fail(path.error());
  const std::string ext = fs::path(*path).extension().string();
  // extension() includes the dot, so "file." gives "." and fails, while "a.txt" answers "txt".
  if (ext.size() < 2) return fail("path has no extension");
  return json_string(ext.substr(1));
}

Result<std::string> is_absolute(const nlohmann::json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return fail(path.error());
  // Answered as a bare JSON boolean, without going through json_string.
  return std::string(fs::path(*path).is_absolute() ? "true" : "false");
}

Result<std::string> normalize(const nlohmann::json& args) {
  const auto path = text_argument(args, "path");
  if (!path) return fail(path.error());
  return json_string(normal(*path));
}

Result<std::string> join(const nlohmann::json& args, bool from_current_folder) {
  const auto paths = paths_argument(args);
  if (!paths) return fail(paths.error());
  std::error_code error;
  fs::path joined = from_current_folder ? fs::current_path(error) : fs::path();
  if (error) return fail(error.message());
  // As operator/= does, an absolute element replaces everything joined so far: ["a", "/b"] gives
  // "/b".
  for (const auto& p : *paths) joined /= p;
  return json_string(normal(joined));
}

}  // namespace

Result<std::string> run_path_command(std::string_view command, const nlohmann::json& args) {
  if (command == "basename") return basename(args);
  if (command == "dirname") return dirname(args);
  if (command == "extname") return extname(args);
  if (command == "is_absolute") return is_absolute(args);
  if (command == "normalize") return normalize(args);
  if (command == "join") return join(args, false);
  if (command == "resolve") return join(args, true);
  return fail("unknown path command " + std::string(command));
}

}  // namespace tessvane::framework
