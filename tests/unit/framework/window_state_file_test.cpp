/*
 * Saves and reads per-label window states as one JSON file written through a temporary file beside
 * it. A save merges into the entries already there, creates missing folders and clears temporaries
 * left by processes that have ended. Reads skip entries that do not parse and give nothing for a
 * missing or unreadable file. The last tests cover raising a restored size to the minimums and
 * whether a position lies on a monitor.
 */
#include "framework/window_state_file.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "tests/unit/support/processes_and_limits.hpp"

namespace tessvane::framework {
namespace {

namespace fs = std::filesystem;

class WindowStateFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // Makes a unique temporary folder. The state file sits two levels below it in a folder that
    // does not exist yet, so the first save must create it.
    std::string pattern = (fs::temp_directory_path() / "window-state-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    file_ = folder_ / "com.example.app" / ".window-state.json";
  }
  void TearDown() override { fs::remove_all(folder_); }

  static void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string contents(const fs::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
  }

  fs::path folder_, file_;
};

// The fields go width, height, x, y, maximized, fullscreen, as in the JSON the test of round trips
// expects.
const SavedWindowState main_state{1024, 700, 40, 60, false, false};
const SavedWindowState editor_state{800, 600, -1200, 10, true, false};

TEST_F(WindowStateFile, RoundTripsEveryLabelThroughAFolderItCreates) {
  ASSERT_TRUE(save_window_states(file_, {{"main", main_state}, {"editor", editor_state}}));
  EXPECT_EQ(read_window_states(file_), (SavedWindowStates{{"main", main_state}, {"editor", editor_state}}));
  const auto document = nlohmann::json::parse(contents(file_));
  EXPECT_EQ(document["editor"], (nlohmann::json{{"width", 800}, {"height", 600}, {"x", -1200}, {"y", 10},
                                                 {"maximized", true}, {"fullscreen", false}}));
  // Nothing but the file itself is left in its folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(WindowStateFile, APartFileOfAKilledProcessGoesAtTheNextSave) {
  // A temporary left by a process id that has already ended is taken as abandoned and deleted by
  // the next save.
  const fs::path left = file_.parent_path() /
                        ("..window-state.json.tessvane-" + std::to_string(testing::ended_process_id()) + "-0-1");
  write(left, "{\"main\":");
  ASSERT_TRUE(save_window_states(file_, {{"main", main_state}}));
  EXPECT_FALSE(fs::exists(left));
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(WindowStateFile, SavingOneLabelKeepsTheOthers) {
  ASSERT_TRUE(save_window_states(file_, {{"main", main_state}, {"editor", editor_state}}));
  const SavedWindowState moved{500, 400, 0, 0, false, true};
  // Saving only "main" replaces that entry and keeps "editor" from the earlier save.
  ASSERT_TRUE(save_window_states(file_, {{"main", moved}}));
  EXPECT_EQ(read_window_states(file_), (SavedWindowStates{{"main", moved}, {"editor", editor_state}}));
}

TEST_F(WindowStateFile, MalformedContentHoldsNoStateAndIsReplacedOnSave) {
  struct Case {
    const char* text;
    SavedWindowStates states;
  } const cases[] = {
      {"", {}},
      {"{\"main\": {\"width\": 10", {}},
      {"[1, 2]", {}},
      {"\"main\"", {}},
      // A bad entry is left out; the good ones beside it still count.
      {R"({"main": {"width": "wide", "height": 1, "x": 0, "y": 0, "maximized": false, "fullscreen": false},
           "editor": {"width": 800, "height": 600, "x": -1200, "y": 10, "maximized": true, "fullscreen": false},
           "tray": 7, "about": {"width": 1}})",
       {{"editor", editor_state}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write(file_, c.text);
    EXPECT_EQ(read_window_states(file_), c.states);
    ASSERT_TRUE(save_window_states(file_, {{"main", main_state}}));
    auto expected = c.states;
    expected["main"] = main_state;
    EXPECT_EQ(read_window_states(file_), expected);
  }
}

TEST_F(WindowStateFile, MissingOrUnreadableFileHoldsNoState) {
  EXPECT_TRUE(read_window_states(file_).empty());
  // A folder at the file's path reads as no state, just as a missing file does.
  fs::create_directories(file_);  // a folder where the file should be
  EXPECT_TRUE(read_window_states(file_).empty());
}

TEST_F(WindowStateFile, AFailedWriteLeavesTheOldFile) {
  // A file size limit makes the write of the temporary file fail, as a full disk
  // would: nothing is renamed and the temporary goes.
  const std::string before = window_states_text({{"main", main_state}});
  write(file_, before);
  Status saved;
  {
    // The limit holds only inside this block, so the checks after it run without it. The error
    // names the failed write, the old text survives, and no temporary is left.
    testing::ScopedFileSizeLimit limit(1);
    ASSERT_TRUE(limit.in_effect());
    saved = save_window_states(file_, {{"main", editor_state}});
  }
  ASSERT_FALSE(saved);
  EXPECT_NE(saved.error().find("cannot write"), std::string::npos) << saved.error();
  EXPECT_EQ(contents(file_), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
  // Removed so that a folder can stand at the same path for the rename failure below.
  fs::remove(file_);

  // A folder standing where the file is: the rename fails and the temporary file goes.
  fs::create_directories(file_ / "inside");
  EXPECT_FALSE(save_window_states(file_, {{"main", main_state}}));
  EXPECT_TRUE(fs::is_directory(file_ / "inside"));
  EXPECT_EQ(std::distance(fs::directory_iterator(file_.parent_path()), fs::directory_iterator()), 1);
}

TEST(RestoredWindowState, SizeIsRaisedToTheMinimums) {
  // Only width and height are raised. Position and flags pass through unchanged, and a state
  // already large enough is returned as it is.
  EXPECT_EQ(clamped_to_minimum({10, 20, 5, 6, true, false}),
            (SavedWindowState{min_restored_width, min_restored_height, 5, 6, true, false}));
  EXPECT_EQ(clamped_to_minimum(main_state), main_state);
}

TEST(RestoredWindowState, PositionCountsOnlyOnAConnectedMonitor) {
  // Areas are x, y, width, height, and include their left and top edges only. The second monitor
  // covers x 1920 to 3199 and y 0 to 1023, so (1920, 1024) misses it. With no monitors, no
  // position counts.
  const std::vector<ScreenArea> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
  struct Case {
    std::int64_t x, y;
    bool on_screen;
  } const cases[] = {
      {0, 0, true},     {1919, 1079, true}, {1920, 1023, true}, {3199, 0, true},
      {3200, 0, false}, {1920, 1024, false}, {-1, 10, false},   {10, -1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    EXPECT_EQ(position_on_screen({800, 600, c.x, c.y, false, false}, monitors), c.on_screen);
  }
  EXPECT_FALSE(position_on_screen(main_state, {}));
}

}  // namespace
}  // namespace tessvane::framework
