#include "editor/git_runner.hpp"

#include "editor/path_text.hpp"
#include "platform/io_error.hpp"
#include "platform/process.hpp"
#include "platform/text.hpp"

#include <system_error>
#include <thread>

namespace tessvane::editor {

std::optional<std::string> git_nul_refusal(const std::string& folder,
                                           const std::vector<std::string>& arguments) {
  if (holds_nul(folder)) return "git: folder contains a NUL byte";
  for (const auto& argument : arguments)
    if (holds_nul(argument)) return "git: argument contains a NUL byte";
  return std::nullopt;
}

namespace {

// Put before every command: git runs nothing that the repository names. Its own
// settings could otherwise have it start a file-system monitor (core.fsmonitor) or
// a hook (an index written on the way runs post-index-change), or check a
// signature with a program of its choosing (log.showSignature, for a commit that
// "show" is given). No pager is ever asked for, and no optional lock is taken, so
// that git never writes the index behind the user's back either.
const std::vector<std::string> safe_options = {
    "--no-pager",           "--no-optional-locks",   "-c", "core.fsmonitor=false",
    "-c", "core.hooksPath=/dev/null", "-c", "log.showSignature=false",
};

// The variables by which an environment points git at a repository, an index or
// settings other than those of the folder it runs in (git's own list of them, which
// it clears itself when it moves into another repository). Inherited from a
// terminal or a hook, they would have every question about a folder answered by
// another repository.
const std::vector<std::string> repository_variables = {
    "GIT_ALTERNATE_OBJECT_DIRECTORIES", "GIT_CONFIG",       "GIT_CONFIG_PARAMETERS", "GIT_CONFIG_COUNT",
    "GIT_OBJECT_DIRECTORY",             "GIT_DIR",          "GIT_WORK_TREE",         "GIT_IMPLICIT_WORK_TREE",
    "GIT_GRAFT_FILE",                   "GIT_INDEX_FILE",   "GIT_NO_REPLACE_OBJECTS", "GIT_REPLACE_REF_BASE",
    "GIT_PREFIX",                       "GIT_INTERNAL_SUPER_PREFIX", "GIT_SHALLOW_FILE", "GIT_COMMON_DIR",
};

// The variable whose value the setting at `index` is read from.
std::string setting_variable(std::size_t index) { return "TESSVANE_GIT_SETTING_" + std::to_string(index); }

std::expected<platform::ProcessOutput, std::string> run(const std::string& folder,
                                                        const std::vector<std::string>& arguments,
                                                        const std::vector<GitSetting>& settings,
                                                        std::optional<std::size_t> output_limit) {
  if (auto refusal = git_nul_refusal(folder, arguments)) return std::unexpected(std::move(*refusal));
  std::vector<std::string> all = safe_options;
  platform::ProcessOptions options;
  // The folder is always passed, the empty one included, so that git never runs in
  // the application's own current folder by accident.
  options.working_folder = folder;
  options.output_limit = output_limit;
  options.removed_environment = repository_variables;
  // Each setting's value comes from a variable: a name taken from the repository
  // may hold "=", which "-c" would cut at.
  for (std::size_t i = 0; i < settings.size(); ++i) {
    all.push_back("--config-env=" + settings[i].name + "=" + setting_variable(i));
    options.environment.emplace_back(setting_variable(i), settings[i].value);
  }
  all.insert(all.end(), arguments.begin(), arguments.end());
  auto ran = platform::run_process("git", all, options);
  if (!ran) return std::unexpected("git: " + platform::io_error_text(ran.error()));
  if (!ran->success() && !ran->output_over_limit) {
    const std::string message = platform::utf8_lossy(ran->standard_error);
    return std::unexpected(std::string(platform::trim_unicode(message)));
  }
  return std::move(*ran);
}

}  // namespace

std::expected<std::string, std::string> run_git(const std::string& folder, const std::vector<std::string>& arguments,
                                                const std::vector<GitSetting>& settings) {
  auto ran = run(folder, arguments, settings, std::nullopt);
  if (!ran) return std::unexpected(std::move(ran.error()));
  // Git's output is nearly always valid already; checking it costs a fraction of
  // copying it, and a listing of 100,000 paths is megabytes.
  if (platform::is_valid_utf8(ran->standard_output)) return std::move(ran->standard_output);
  return platform::utf8_lossy(ran->standard_output);
}

std::expected<GitBytes, std::string> run_git_bounded(const std::string& folder,
                                                     const std::vector<std::string>& arguments, std::size_t limit) {
  auto ran = run(folder, arguments, {}, limit);
  if (!ran) return std::unexpected(std::move(ran.error()));
  return GitBytes{std::move(ran->standard_output), ran->output_over_limit};
}

std::string without_line_end(std::string text) {
  if (text.ends_with('\n')) text.pop_back();
  return text;
}

std::vector<std::expected<std::string, std::string>> run_git_together(
    const std::string& folder, const std::vector<std::vector<std::string>>& questions) {
  std::vector<std::expected<std::string, std::string>> answers(questions.size(), std::unexpected(std::string()));
  const auto ask = [&](std::size_t i) { answers[i] = run_git(folder, questions[i]); };
  {
    // Every question but the last gets a thread of its own; the last is asked here.
    std::vector<std::jthread> running;
    running.reserve(questions.size());
    for (std::size_t i = 0; i + 1 < questions.size(); ++i) {
      try {
        running.emplace_back(ask, i);
      } catch (const std::system_error&) {
        // No thread to spare: this one waits for its turn here.
        ask(i);
      }
    }
    if (!questions.empty()) ask(questions.size() - 1);
  }
  return answers;
}

}  // namespace tessvane::editor
