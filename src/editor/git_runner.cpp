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

std::expected<std::string, std::string> run_git(const std::string& folder,
                                                const std::vector<std::string>& arguments) {
  if (auto refusal = git_nul_refusal(folder, arguments)) return std::unexpected(std::move(*refusal));
  // The folder is always passed, the empty one included, so that git never runs in
  // the application's own current folder by accident.
  auto run = platform::run_process("git", arguments, folder);
  if (!run) return std::unexpected("git: " + platform::io_error_text(run.error()));
  if (!run->success()) {
    const std::string message = platform::utf8_lossy(run->standard_error);
    return std::unexpected(std::string(platform::trim_unicode(message)));
  }
  // Git's output is nearly always valid already; checking it costs a fraction of
  // copying it, and a listing of 100,000 paths is megabytes.
  if (platform::is_valid_utf8(run->standard_output)) return std::move(run->standard_output);
  return platform::utf8_lossy(run->standard_output);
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
