#pragma once
#include "platform/process.hpp"
#include "tests/unit/support/scoped_env.hpp"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::editor::testing {

// A folder of its own for one test, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessvane-editor-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = std::filesystem::canonical(pattern).string();
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& relative) const { return path_ + "/" + relative; }

 private:
  std::string path_;
};

inline void put_file(const std::string& path, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

inline std::string file_content(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Base of the tests that build real repositories: git runs without the machine's
// own configuration and with a fixed identity, so that the tests behave the same on
// a clean machine as on a developer's. No git variable of the caller's reaches it:
// a suite run from a hook or a rebase's exec has GIT_DIR set, and the fixtures would
// otherwise commit into the caller's repository.
class GitTest : public ::testing::Test {
 protected:
  GitTest() {
    for (const auto& name : git_variables()) env_.unset(name);
    env_.set("GIT_CONFIG_GLOBAL", "/dev/null")
        .set("GIT_CONFIG_NOSYSTEM", "1")
        .set("GIT_AUTHOR_NAME", "Test Author")
        .set("GIT_AUTHOR_EMAIL", "author@example.invalid")
        .set("GIT_AUTHOR_DATE", "2024-01-01T00:00:00Z")
        .set("GIT_COMMITTER_NAME", "Test Author")
        .set("GIT_COMMITTER_EMAIL", "author@example.invalid")
        .set("GIT_COMMITTER_DATE", "2024-01-01T00:00:00Z");
  }

  // Runs git for the test's own set-up; a failure fails the test.
  static std::string git(const std::string& folder, std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), {"-c", "commit.gpgsign=false", "-c", "init.defaultBranch=main"});
    auto run = platform::run_process("git", arguments, folder);
    if (!run) {
      ADD_FAILURE() << "git could not start: " << run.error();
      return {};
    }
    if (!run->success()) ADD_FAILURE() << "git " << arguments.at(4) << " failed: " << run->standard_error;
    return run->standard_output;
  }

  static std::vector<std::string> git_variables() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
      const std::string_view text = *entry;
      if (text.starts_with("GIT_")) names.emplace_back(text.substr(0, text.find('=')));
    }
    return names;
  }

  static std::string head(const std::string& repo) {
    std::string id = git(repo, {"rev-parse", "HEAD"});
    while (!id.empty() && id.back() == '\n') id.pop_back();
    return id;
  }

  // A repository in `folder` on `branch` whose first commit holds `files`.
  static void make_repo(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& files,
                        const std::string& branch = "main") {
    std::filesystem::create_directories(folder);
    git(folder, {"init", "-q", "-b", branch});
    for (const auto& [name, content] : files) put_file(folder + "/" + name, content);
    if (files.empty()) return;
    git(folder, {"add", "-A"});
    git(folder, {"commit", "-q", "-m", "first"});
  }

  static void commit_all(const std::string& repo, const std::string& message) {
    git(repo, {"add", "-A"});
    git(repo, {"commit", "-q", "-m", message});
  }

 private:
  tessvane::testing::ScopedEnv env_;
};

}  // namespace tessvane::editor::testing
