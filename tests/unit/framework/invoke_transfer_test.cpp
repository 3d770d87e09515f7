/*
 * Exercises `Transfers`, which splits a long answer into UTF-8-safe parts and gathers a call's
 * arguments from parts. Every transfer is tied to the document that started it. `begin_document`
 * starts a new document and drops everything left from the old one. A request from any other
 * document drops the transfer. `decode_payload` turns gathered text into JSON or base64 bytes,
 * within a nesting limit.
 */
#include "framework/invoke_transfer.hpp"

#include <gtest/gtest.h>

#include "platform/text.hpp"

namespace tessvane::framework {
namespace {

// Two addresses on the same origin, standing for the document that owns transfers and for any
// other document.
constexpr std::string_view page = "tessvane-app://localhost/editor.html";
constexpr std::string_view other_page = "tessvane-app://localhost/index.html";

// The transfers of a window showing `page`.
Transfers on_page(std::string_view shown = page) {
  // `begin_document` must come first. A download started for an address that is not the current
  // document is refused, as the test of new documents shows.
  Transfers transfers;
  transfers.begin_document(std::string(shown));
  return transfers;
}

Transfers::Upload upload_of(std::string command, std::size_t length, std::string_view from = page) {
  // A JSON upload for the window's own command from `from`, with `length` code units announced.
  // The last two fields start empty and at zero.
  return {std::move(command), PayloadKind::Json, InvokeRoute::OwnCommand, std::string(from), length, {}, 0};
}

// `part_end` caps a part at `size` bytes from `begin`, never past the text. When the cap lands
// inside a UTF-8 sequence, the part ends before that sequence. For example, from 0 by 2 in `mixed`
// the cap falls inside é at bytes 1 and 2, so the end is 1. From 3 by 2, backing up would leave
// nothing, so the whole € at bytes 3 to 5 is taken and the end is 6.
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
  auto transfers = on_page();
  // The first part comes back together with the token. Later parts are asked for by token and by
  // the requesting page.
  auto [token, part] = *transfers.start_download(std::string(page), text);
  std::string joined;
  std::size_t parts = 0;
  for (;;) {
    ++parts;
    EXPECT_LE(part.view().size(), answer_part_size);
    EXPECT_TRUE(platform::is_valid_utf8(part.view()));
    joined += part.view();
    // After the part marked last, the download is removed, so the count is zero and its token
    // yields nothing more.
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
  // A request from another document both fails and drops the transfer, so the rightful page then
  // gets nothing either. Uploads behave the same way. A token that was never issued is refused
  // just as a dropped one is.
  auto transfers = on_page();
  const auto download = transfers.start_download(std::string(page), std::string(2 * answer_part_size, 'x'))->first;
  EXPECT_EQ(transfers.next_part(download, other_page).error(), "the transfer is unknown or was dropped");
  EXPECT_FALSE(transfers.next_part(download, page)) << "dropped once asked for by another document";

  const auto upload = *transfers.start_upload(upload_of("write_file", 10));
  EXPECT_EQ(transfers.add_part(upload, other_page, "{}", true).error(), "the transfer is unknown or was dropped");
  EXPECT_FALSE(transfers.add_part(upload, page, "{}", true));
  EXPECT_FALSE(transfers.add_part(12345, page, "{}", true)) << "a token never given out";
}

TEST(InvokeTransfer, ANewDocumentDropsWhatTheOldOneLeftAndTakesNoAnswerOfIt) {
  // Starting a document, even at the same address, clears both uploads and downloads. A download
  // asked for by a page that is no longer the current document is refused and not stored.
  auto transfers = on_page();
  const auto download = transfers.start_download(std::string(page), std::string(2 * answer_part_size, 'x'))->first;
  const auto upload = *transfers.start_upload(upload_of("write_file", 10));
  // The same address loaded again is a new document all the same.
  transfers.begin_document(std::string(page));
  EXPECT_EQ(transfers.uploads() + transfers.downloads(), 0u);
  EXPECT_FALSE(transfers.next_part(download, page));
  EXPECT_FALSE(transfers.add_part(upload, page, "{}", true));

  transfers.begin_document(std::string(other_page));
  EXPECT_EQ(transfers.start_download(std::string(page), std::string(2 * answer_part_size, 'x')).error(),
            "the transfer is unknown or was dropped");
  EXPECT_EQ(transfers.downloads(), 0u);
}

TEST(InvokeTransfer, ACallsArgumentsArriveInParts) {
  // `add_part` gives an expected holding an optional. The optional is empty until the last part,
  // which yields the finished upload. The size counts bytes received: 17 + 14 + 4 = 35, since é
  // takes two bytes. The finished upload leaves the table.
  auto transfers = on_page();
  const auto token = *transfers.start_upload(upload_of("write_file", 30));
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
  // Two code units allow up to six bytes. "\"abc" plus "def\"" makes eight, so the last part fails
  // and the upload is dropped.
  auto transfers = on_page();
  // Two code units announced: at most six bytes of UTF-8 may come.
  const auto token = *transfers.start_upload(upload_of("write_file", 2));
  ASSERT_TRUE(transfers.add_part(token, page, "\"abc", false));
  EXPECT_EQ(transfers.add_part(token, page, "def\"", true).error(), "the arguments are longer than announced");
  EXPECT_EQ(transfers.uploads(), 0u);
}

TEST(InvokeTransfer, UploadsBeyondTheLimitAreRefusedAndNoneUnderWayIsDropped) {
  // Each upload is given a first part so that it is under way. The refused start evicts none of
  // them, and every one of them still completes.
  auto transfers = on_page();
  std::vector<std::uint64_t> tokens;
  for (std::size_t i = 0; i < Transfers::max_uploads; ++i) {
    const auto token = transfers.start_upload(upload_of("write_file", 10));
    ASSERT_TRUE(token) << token.error();
    tokens.push_back(*token);
    ASSERT_TRUE(transfers.add_part(*token, page, "{", false));
  }
  EXPECT_EQ(transfers.start_upload(upload_of("write_file", 10)).error(),
            "the arguments of write_file cannot be taken: the arguments of 4 calls are arriving already, the most at "
            "once");
  for (const auto token : tokens) {
    const auto finished = transfers.add_part(token, page, "}", true);
    ASSERT_TRUE(finished && *finished) << "every upload under way arrives whole";
    EXPECT_EQ((*finished)->size, 2u);
  }
  EXPECT_TRUE(transfers.start_upload(upload_of("write_file", 10))) << "a finished upload leaves room";
}

TEST(InvokeTransfer, ManyLongAnswersAtOnceAllArriveWhole) {
  // Each of the 64 texts is 2 × the part size + 1 bytes of one letter, plus its index, so each
  // needs at least three parts. The inner loop skips answers already complete, and the outer loop
  // ends after a pass that asked for nothing.
  auto transfers = on_page();
  std::vector<std::string> texts;
  std::vector<std::uint64_t> tokens;
  std::vector<std::string> received;
  for (int i = 0; i < 64; ++i) {
    texts.push_back(std::string(2 * answer_part_size + 1, static_cast<char>('A' + i % 26)) + std::to_string(i));
    auto [token, part] = *transfers.start_download(std::string(page), texts.back());
    tokens.push_back(token);
    received.emplace_back(part.view());
  }
  // The parts are asked for in turn, one of each answer after another.
  for (bool more = true; more;) {
    more = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
      if (received[i].size() == texts[i].size()) continue;
      const auto part = transfers.next_part(tokens[i], page);
      ASSERT_TRUE(part) << i << ": " << part.error();
      received[i] += part->view();
      more = true;
    }
  }
  EXPECT_EQ(received, texts);
  EXPECT_EQ(transfers.downloads(), 0u);
}

TEST(InvokeTransfer, PayloadsAreJsonOrBase64Bytes) {
  EXPECT_EQ(std::get<nlohmann::json>(*decode_payload(PayloadKind::Json, R"({"a":[1,"b"]})")),
            (nlohmann::json{{"a", {1, "b"}}}));
  // Text that is cut off or begins with a byte-order mark is `Malformed`.
  EXPECT_EQ(decode_payload(PayloadKind::Json, R"({"a":)").error(), PayloadFault::Malformed);
  // The format allows no byte-order mark before the text.
  EXPECT_EQ(decode_payload(PayloadKind::Json, "\xEF\xBB\xBF{}").error(), PayloadFault::Malformed);
  // The arguments' object is the first level.
  const auto nested = [](std::size_t depth) {
    // nested(3) gives {"payload":[[]]}, which is three levels counting the outer object. The limit
    // is 512 levels, so 513 is `TooDeep`.
    return "{\"payload\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
  };
  EXPECT_TRUE(decode_payload(PayloadKind::Json, nested(512)));
  EXPECT_EQ(decode_payload(PayloadKind::Json, nested(513)).error(), PayloadFault::TooDeep);
  struct Case {
    const char* text;
    std::optional<Bytes> bytes;
  };
  // Base64 must come in padded four-character groups. A lone character, three pad signs, a pad
  // sign before data, data after padding and characters outside the alphabet all fail. An empty
  // text decodes to no bytes.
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
  // The rejection texts name the command and the limit it broke. 70000000 is over the 67108864
  // limit for one call.
  EXPECT_EQ(call_too_long_text("write_file", 70000000),
            "the arguments of write_file are 70000000 characters long, over the limit of 67108864 for one call");
  EXPECT_EQ(call_too_deep_text("plugin:event|emit"),
            "the arguments of plugin:event|emit are nested deeper than the limit of 512 levels");
}

}  // namespace
}  // namespace tessvane::framework
