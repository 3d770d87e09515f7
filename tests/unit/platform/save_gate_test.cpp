/*
 * Tests SaveGate, which tracks the saves under way so that ending can wait for them. enter hands
 * out a pass while the gate is open, and dropping the pass marks that save finished. close stops
 * new passes. drain then waits up to a bound and returns the paths still unfinished. For each
 * unfinished save it writes one line to standard error and removes the temporary file recorded
 * with set_temporary.
 */
#include "platform/save_gate.hpp"
#include "platform/temporary_file.hpp"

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
  // The pass tests true while the gate is open; the path it carries is what drain reports if the
  // save never ends.
  auto pass = gate.enter("/work/a.txt");
  ASSERT_TRUE(pass);
  // After close, enter yields no pass, so no new save can start during the wait.
  gate.close();
  EXPECT_FALSE(gate.enter("/work/b.txt"));

  std::atomic<bool> finished{false};
  // The pass is moved into the thread, and its destructor runs at the end of the inner block; that
  // is what lets drain return.
  std::thread save([&, pass = std::move(*pass)]() mutable {
    finished = true;
    { auto leaving = std::move(pass); }
  });
  testing::internal::CaptureStderr();
  // drain returns as soon as the last pass is gone, well before the hour. Its empty result and the
  // empty standard error show that nothing was reported as unfinished.
  EXPECT_TRUE(gate.drain(std::chrono::hours(1)).empty());
  EXPECT_TRUE(finished);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  save.join();
}

// Both passes stay alive past the bound, so drain must give up on both of them.
TEST(SaveGate, AtTheBoundEachUnfinishedSaveIsReportedOnceAndItsTemporaryRemoved) {
  const fs::path folder = fs::temp_directory_path() / ("tessvane-save-gate-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // The temporary is created by hand, standing in for one that a replacing save would have
  // written.
  const std::string temporary = ".b.txt.tessvane-1-0-0";
  std::ofstream(folder / temporary) << "part";

  SaveGate gate;
  auto in_place = gate.enter("/work/a.txt");
  auto replacing = gate.enter((folder / "b.txt").string());
  {
    const UniqueFd opened = open_folder(folder.string());
    // The descriptor opened here is closed again when the block ends, yet drain still finds the
    // folder after the rename below.
    replacing->set_temporary(opened.get(), temporary);
  }
  // The temporary is removed from the folder the save made it in, wherever that
  // folder has gone since.
  const fs::path moved = folder.string() + "-moved";
  fs::rename(folder, moved);
  testing::internal::CaptureStderr();
  // With a 1000 ms bound, drain returns the unfinished paths in the order they entered.
  EXPECT_EQ(gate.drain(milliseconds(1000)), (std::vector<std::string>{"/work/a.txt", (folder / "b.txt").string()}));
  // A later end (another way of ending at once) waits no longer than the first.
  EXPECT_EQ(gate.drain(std::chrono::hours(1)).size(), 2u);
  // The two messages differ: a save with no temporary may have left the file half written, while
  // one with a temporary leaves the old content in place.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "save: quitting before the save of /work/a.txt finished (waited 1 s); "
            "the file may hold part of the new content\n"
            "save: quitting before the save of " + (folder / "b.txt").string() +
                " finished (waited 1 s); the file keeps its old content\n");
  // The moved folder is empty, so the temporary was removed through the folder it was made in, not
  // through the old path.
  EXPECT_TRUE(fs::is_empty(moved));
  fs::remove_all(moved);
}

}  // namespace
}  // namespace tessvane::platform
