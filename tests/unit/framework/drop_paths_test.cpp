/*
 * `dropped_file_paths` turns a uri-list text into local paths. Only file URIs with no host or
 * "localhost" count. Percent escapes are decoded, and bytes that are not UTF-8 become U+FFFD.
 * `drop_event_payload` wraps the paths in a `{"paths": [...]}` JSON text.
 */
#include "framework/drop_paths.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tessvane::framework {
namespace {

using Paths = std::vector<std::string>;

TEST(DroppedFilePaths, KeepsLocalFilesOnly) {
  struct Case {
    std::string list;
    Paths paths;
  } const cases[] = {
      {"file:///home/ann/notes.md\r\n", {"/home/ann/notes.md"}},
      {"file:///a/one.txt\r\nfile:///b/two.txt\r\n", {"/a/one.txt", "/b/two.txt"}},
      {"file:///a/one.txt\nfile:///b/two.txt", {"/a/one.txt", "/b/two.txt"}},
      {"file://localhost/srv/repo\r\n", {"/srv/repo"}},
      {"file:///home/ann/My%20Board/caf%C3%A9.md\r\n", {"/home/ann/My Board/café.md"}},
      {"# dragged from a file manager\r\n\r\nfile:///x\r\n", {"/x"}},
      {"https://example.com/page\r\nfile:///x\r\nmailto:ann@example.com\r\n", {"/x"}},
      {"file://fileserver/share/x.md\r\n", {}},
      {"file:///bad%00name\r\n", {}},
      {"not a uri at all\r\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(dropped_file_paths(c.list), c.paths) << c.list;
}

TEST(DroppedFilePaths, ReplacesBytesThatAreNotUtf8) {
  // Each %E9 on its own is not valid UTF-8, so each is replaced by U+FFFD.
  EXPECT_EQ(dropped_file_paths("file:///tmp/r%E9sum%E9.txt\r\n"), Paths{"/tmp/r\uFFFDsum\uFFFD.txt"});
}

TEST(DropEventPayload, ListsThePathsAsText) {
  // The payload is parsed back into JSON, so the quotes in the first path are compared by value
  // rather than by how they were escaped.
  const auto payload = nlohmann::json::parse(drop_event_payload({"/a b/\"q\".md", "/tmp/r\uFFFD"}));
  EXPECT_EQ(payload, (nlohmann::json{{"paths", {"/a b/\"q\".md", "/tmp/r\uFFFD"}}}));
  EXPECT_EQ(drop_event_payload({}), R"({"paths":[]})");
}

}  // namespace
}  // namespace tessvane::framework
