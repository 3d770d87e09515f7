#include "framework/invoke_transfer.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"

namespace tessvane::framework {
namespace {

constexpr std::string_view page = "tessvane-app://localhost/editor.html";
constexpr std::string_view other_page = "tessvane-app://localhost/index.html";

TEST(InvokeTransfer, APartEndsBeforeTheSequenceItsLimitFallsIn) {
  struct Case {
    std::string text;
    std::size_t begin, size, end;
  };
  // "a" then é (2 bytes), € (3 bytes), 🙂 (4 bytes).
  const std::string mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x99\x82z";
  for (const auto& [text, begin, size, end] : std::initializer_list<Case>{
           {"abcdef", 0, 4, 4},
           {"abcdef", 2, 4, 6},
           {"abc", 0, 8, 3},
           {"abc", 3, 8, 3},
           {mixed, 0, 2, 1},   // inside é
           {mixed, 0, 3, 3},   // just after é
           {mixed, 3, 2, 3 + 3},  // a limit inside the first sequence takes it whole
           {mixed, 0, 5, 3},   // inside €
           {mixed, 0, 8, 6},   // inside 🙂
           {mixed, 6, 4, 10},
       }) {
    EXPECT_EQ(part_end(text, begin, size), end) << text << " from " << begin << " by " << size;
  }
}

TEST(InvokeTransfer, ALongAnswerLeavesInValidPartsThatJoinToIt) {
  std::string text;
  while (text.size() < 3 * answer_part_size) text += "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x99\x82 \"quoted\"\n";
  Transfers transfers;
  auto [token, part] = transfers.start_download(std::string(page), text);
  std::string joined;
  std::size_t parts = 0;
  for (;;) {
    ++parts;
    EXPECT_LE(part.view().size(), answer_part_size);
    EXPECT_TRUE(platform::is_valid_utf8(part.view()));
    joined += part.view();
    if (part.last) break;
    auto next = transfers.next_part(token, page);
    ASSERT_TRUE(next) << next.error();
    part = *next;
  }
  EXPECT_EQ(joined, text);
  EXPECT_EQ(parts, 4u);
  EXPECT_EQ(transfers.downloads(), 0u);
  EXPECT_FALSE(transfers.next_part(token, page));
}

TEST(InvokeTransfer, AnotherDocumentGetsNothingOfATransfer) {
  Transfers transfers;
  const auto download = transfers.start_download(std::string(page), std::string(2 * answer_part_size, 'x')).first;
  EXPECT_EQ(transfers.next_part(download, other_page).error(), "the transfer is unknown or was dropped");
  EXPECT_FALSE(transfers.next_part(download, page)) << "dropped once asked for by another document";

  const auto upload = transfers.start_upload({"write_file", PayloadKind::Json, InvokeRoute::OwnCommand,
                                              std::string(page), 10, {}, 0});
  EXPECT_EQ(transfers.add_part(upload, other_page, "{}", true).error(), "the transfer is unknown or was dropped");
  EXPECT_FALSE(transfers.add_part(upload, page, "{}", true));
  EXPECT_FALSE(transfers.add_part(12345, page, "{}", true)) << "a token never given out";
}

TEST(InvokeTransfer, ACallsArgumentsArriveInParts) {
  Transfers transfers;
  const auto token = transfers.start_upload({"write_file", PayloadKind::Json, InvokeRoute::OwnCommand,
                                             std::string(page), 30, {}, 0});
  for (const char* part : {R"({"path":"/tmp/a",)", R"("content":"caf)"}) {
    auto added = transfers.add_part(token, page, part, false);
    ASSERT_TRUE(added) << added.error();
    EXPECT_FALSE(*added) << "not finished before the last part";
  }
  auto finished = transfers.add_part(token, page, "\xC3\xA9\"}", true);
  ASSERT_TRUE(finished && *finished);
  EXPECT_EQ((*finished)->command, "write_file");
  EXPECT_EQ((*finished)->size, 35u);
  const auto payload = decode_payload(PayloadKind::Json, join_parts(std::move((*finished)->parts)));
  ASSERT_TRUE(payload);
  EXPECT_EQ(std::get<nlohmann::json>(*payload), (nlohmann::json{{"path", "/tmp/a"}, {"content", "caf\xC3\xA9"}}));
  EXPECT_EQ(transfers.uploads(), 0u);
}

TEST(InvokeTransfer, ArgumentsLongerThanAnnouncedAreDropped) {
  Transfers transfers;
  // Two code units announced: at most six bytes of UTF-8 may come.
  const auto token = transfers.start_upload({"write_file", PayloadKind::Json, InvokeRoute::OwnCommand,
                                             std::string(page), 2, {}, 0});
  ASSERT_TRUE(transfers.add_part(token, page, "\"abc", false));
  EXPECT_EQ(transfers.add_part(token, page, "def\"", true).error(), "the arguments are longer than announced");
  EXPECT_EQ(transfers.uploads(), 0u);
}

TEST(InvokeTransfer, OldTransfersMakeRoomForNewOnes) {
  Transfers transfers;
  std::vector<std::uint64_t> tokens;
  for (std::size_t i = 0; i <= Transfers::max_uploads; ++i)
    tokens.push_back(transfers.start_upload({"write_file", PayloadKind::Json, InvokeRoute::OwnCommand,
                                             std::string(page), 10, {}, 0}));
  EXPECT_EQ(transfers.uploads(), Transfers::max_uploads);
  EXPECT_FALSE(transfers.add_part(tokens.front(), page, "{}", true)) << "the oldest was dropped";
  EXPECT_TRUE(transfers.add_part(tokens.back(), page, "{}", true));

  // What an earlier document left is dropped when a new one starts a transfer.
  transfers.start_download(std::string(other_page), std::string(2 * answer_part_size, 'x'));
  transfers.start_upload({"write_file", PayloadKind::Json, InvokeRoute::OwnCommand, std::string(other_page), 10, {}, 0});
  EXPECT_EQ(transfers.uploads(), 1u);
  transfers.start_download(std::string(page), std::string(2 * answer_part_size, 'x'));
  EXPECT_EQ(transfers.downloads(), 1u);
}

TEST(InvokeTransfer, PayloadsAreJsonOrBase64Bytes) {
  EXPECT_EQ(std::get<nlohmann::json>(*decode_payload(PayloadKind::Json, R"({"a":[1,"b"]})")),
            (nlohmann::json{{"a", {1, "b"}}}));
  EXPECT_FALSE(decode_payload(PayloadKind::Json, R"({"a":)"));
  struct Case {
    const char* text;
    std::optional<Bytes> bytes;
  };
  for (const auto& [text, bytes] : std::initializer_list<Case>{
           {"", Bytes{}},
           {"AA==", Bytes{0}},
           {"AAE=", Bytes{0, 1}},
           {"AAEC", Bytes{0, 1, 2}},
           {"/+8A", Bytes{0xFF, 0xEF, 0x00}},
           {"A", std::nullopt},
           {"A===", std::nullopt},
           {"AA=A", std::nullopt},
           {"AA==AAAA", std::nullopt},
           {"@@@@", std::nullopt},
       }) {
    const auto payload = decode_payload(PayloadKind::Bytes, text);
    if (!bytes) {
      EXPECT_FALSE(payload) << text;
    } else {
      ASSERT_TRUE(payload) << text;
      EXPECT_EQ(std::get<Bytes>(*payload), *bytes) << text;
    }
  }
}

TEST(InvokeTransfer, TheLimitOfOneCallIsNamedInItsRejection) {
  EXPECT_EQ(call_too_long_text("write_file", 70000000),
            "the arguments of write_file are 70000000 characters long, over the limit of 67108864 for one call");
  EXPECT_EQ(call_too_deep_text("plugin:event|emit"),
            "the arguments of plugin:event|emit are nested deeper than the limit of 512 levels");
}

}  // namespace
}  // namespace tessvane::framework
