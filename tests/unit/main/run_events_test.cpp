#include "main/run_events.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "editor/file_write.hpp"
#include "framework/fake/fake_app.hpp"
#include "platform/save_gate.hpp"

namespace tessvane::shell {
namespace {

namespace fs = std::filesystem;
using framework::RunEvent;

// Each case ends the run of its own process: the saves' gate is the process's.
TEST(RunEvents, OnceTheEndIsAskedForNoSaveStarts) {
  const fs::path file = fs::temp_directory_path() / ("tessvane-run-events-" + std::to_string(::getpid()));
  std::ofstream(file) << "old\n";
  EXPECT_EXIT(
      {
        framework::fake::FakeApp app;
        handle_run_event(app, RunEvent{RunEvent::Kind::ExitRequested, {}});
        const auto saved = editor::write_file_blocking(file, "new\n");
        std::fputs(saved ? "saved" : saved.error().c_str(), stderr);
        std::ifstream kept(file);
        std::string content;
        std::getline(kept, content);
        std::_Exit(content == "old" ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "^the application is quitting; the file was not saved$");
  fs::remove(file);
}

TEST(RunEvents, TheLastEventWaitsForTheSavesUnderWay) {
  EXPECT_EXIT(
      {
        framework::fake::FakeApp app;
        auto pass = platform::SaveGate::process().enter("/work/a.txt");
        std::atomic<bool> finished{false};
        std::thread save([&, pass = std::move(*pass)]() mutable {
          finished = true;
          { auto leaving = std::move(pass); }
        });
        handle_run_event(app, RunEvent{RunEvent::Kind::Exit, {}});
        std::_Exit(finished ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tessvane::shell
