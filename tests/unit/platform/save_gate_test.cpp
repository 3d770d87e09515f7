#include "platform/save_gate.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace tessvane::platform {
namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;

TEST(SaveGate, TheEndWaitsForTheSavesUnderWayAndLetsNoNewOneIn) {
  SaveGate gate;
  auto pass = gate.enter("/work/a.txt");
  ASSERT_TRUE(pass);
  gate.close();
  EXPECT_FALSE(gate.enter("/work/b.txt"));

  std::atomic<bool> finished{false};
  std::thread save([&, pass = std::move(*pass)]() mutable {
    finished = true;
    { auto leaving = std::move(pass); }
  });
  testing::internal::CaptureStderr();
  EXPECT_TRUE(gate.drain(std::chrono::hours(1)).empty());
  EXPECT_TRUE(finished);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  save.join();
}

TEST(SaveGate, AtTheBoundEachUnfinishedSaveIsReportedOnceAndItsTemporaryRemoved) {
  const fs::path folder = fs::temp_directory_path() / ("tessvane-save-gate-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string temporary = (folder / ".b.txt.tessvane-1-0-0").string();
  std::ofstream(temporary) << "part";

  SaveGate gate;
  auto in_place = gate.enter("/work/a.txt");
  auto replacing = gate.enter((folder / "b.txt").string());
  replacing->set_temporary(temporary);
  testing::internal::CaptureStderr();
  EXPECT_EQ(gate.drain(milliseconds(1000)), (std::vector<std::string>{"/work/a.txt", (folder / "b.txt").string()}));
  // A later end (another way of ending at once) waits no longer than the first.
  EXPECT_EQ(gate.drain(std::chrono::hours(1)).size(), 2u);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "save: quitting before the save of /work/a.txt finished (waited 1 s); "
            "the file may hold part of the new content\n"
            "save: quitting before the save of " + (folder / "b.txt").string() +
                " finished (waited 1 s); the file keeps its old content\n");
  EXPECT_FALSE(fs::exists(temporary));
  fs::remove_all(folder);
}

}  // namespace
}  // namespace tessvane::platform
