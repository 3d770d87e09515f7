// Every reader of a settings or state file meets an entry it cannot read as a
// file: it takes its fallback, throws nothing and never waits on a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>

#include "editor/artifacts.hpp"
#include "editor/projects.hpp"
#include "framework/window_state_file.hpp"
#include "main/summon_shortcut.hpp"
#include "tests/unit/support/scoped_env.hpp"
#include "tray/companion.hpp"
#include "tray/notifications_switch.hpp"
#include "tray/token.hpp"

namespace tessvane::shell {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

enum class Entry { Folder, Missing, Unreadable, Pipe };

const char* entry_name(Entry entry) {
  switch (entry) {
    case Entry::Folder: return "a folder";
    case Entry::Missing: return "missing";
    case Entry::Unreadable: return "unreadable";
    case Entry::Pipe: return "a named pipe";
  }
  return "";
}

// Puts the entry in place of the file. A file whose read fails: permission bits
// stop no one when the tests run as root, but reading this process's memory from
// address 0 fails for everyone.
void make_entry(const fs::path& path, Entry entry) {
  switch (entry) {
    case Entry::Folder: fs::create_directory(path); break;
    case Entry::Missing: break;
    case Entry::Unreadable: fs::create_symlink("/proc/self/mem", path); break;
    case Entry::Pipe: ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); break;
  }
}

struct Reader {
  const char* name;
  const char* file;  // the entry's name in ~/.config/tessvane
  std::function<void(const fs::path& folder)> beside;  // other files the case needs
  std::function<std::string(const fs::path& folder)> read;
  std::string fallback;
};

void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string token() { return tray::resolve_token().value_or("no token"); }

const std::vector<Reader> readers = {
    {"token file", "token", {}, [](const fs::path&) { return token(); }, "no token"},
    {"config.json before the token file", "config.json",
     [](const fs::path& folder) { write(folder / "token", " from-token-file\n"); },
     [](const fs::path&) { return token(); }, "from-token-file"},
    {"artifact_save without a token", "token", {},
     [](const fs::path&) {
       const auto saved = editor::artifact_save_blocking(7, "<p>x</p>");
       return saved ? std::string("saved") : saved.error();
     },
     "no tessvane token \u2014 run `tessvane login`"},
    {"notifications switch", "notifications", {},
     [](const fs::path&) { return std::string(tray::notifications_enabled() ? "on" : "off"); }, "on"},
    {"sibling marker", "quillet-running", {},
     [](const fs::path&) { return std::string(tray::companion_running() ? "running" : "not running"); },
     "not running"},
    {"projects registry config.json", "config.json",
     [](const fs::path& folder) { write(folder / "projects.json", R"({"projects":{"web":{"path":"/"}}})"); },
     [](const fs::path&) { return editor::list_projects_response(editor::list_projects_blocking()); },
     R"([{"project":"web","path":"/","exists":true}])"},
    {"projects registry projects.json", "projects.json", {},
     [](const fs::path&) { return editor::list_projects_response(editor::list_projects_blocking()); }, "[]"},
    {"summon shortcut", "shortcut", {},
     [](const fs::path&) { return summon_shortcut_setting().value_or("off"); }, "Alt+Shift+Space"},
    {"window state", ".window-state.json", {},
     [](const fs::path& folder) {
       return std::to_string(framework::read_window_states(folder / ".window-state.json").size()) + " states";
     },
     "0 states"},
};

// A home folder whose token lookup reaches the files: no token in the
// environment, no keychain tool on the search path.
class UnreadableSettings : public ::testing::Test {
 protected:
  UnreadableSettings() {
    char pattern[] = "/tmp/tessvane-unreadable-XXXXXX";
    root_ = ::mkdtemp(pattern);
    env_.set("HOME", root_.string())
        .set("PATH", root_.string())
        .set("TESSVANE_URL", "http://127.0.0.1:9")
        .unset("TESSVANE_TOKEN");
  }
  ~UnreadableSettings() override { fs::remove_all(root_); }

  fs::path root_;
  testing::ScopedEnv env_;
};

TEST_F(UnreadableSettings, EveryReaderTakesItsFallbackWithoutThrowingOrWaiting) {
  for (const auto& reader : readers) {
    for (const Entry entry : {Entry::Folder, Entry::Missing, Entry::Unreadable, Entry::Pipe}) {
      SCOPED_TRACE(std::string(reader.name) + ", " + entry_name(entry));
      const fs::path folder = root_ / ".config/tessvane";
      fs::remove_all(folder);
      fs::create_directories(folder);
      if (reader.beside) reader.beside(folder);
      const fs::path path = folder / reader.file;
      make_entry(path, entry);

      auto outcome = std::async(std::launch::async, [&] {
        try {
          return reader.read(folder);
        } catch (const std::exception& error) {
          return std::string("threw: ") + error.what();
        }
      });
      if (outcome.wait_for(10s) != std::future_status::ready) {
        ADD_FAILURE() << "the reader waits on the pipe";
        // Something opening the pipe for writing lets the waiting reader go on.
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
      }
      EXPECT_EQ(outcome.get(), reader.fallback);
    }
  }
}

}  // namespace
}  // namespace tessvane::shell
