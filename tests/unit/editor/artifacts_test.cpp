/*
 * Tests artifact_fetch_blocking and artifact_save_blocking against a local HTTP server. Every
 * request gets the fixture's next_ answer, and the server records what it was asked. Fetch must
 * accept only the base address's own origin, send no credentials, refuse redirects, cap the body
 * and replace invalid UTF-8. Save posts JSON content with the trimmed token and turns the answer's
 * fileUrl into an optional address. Each failure mode is checked by its exact message text,
 * including timeouts over two separate limits and failures in connecting, name lookup and header
 * building.
 */
#include "editor/artifacts.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/http/http_client.hpp"
#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::editor {
namespace {

using testing::Answer;
using testing::HttpTestServer;
using testing::RecordedRequest;

// Points the base address at a local server and keeps the token lookup to what
// the test puts in TESSVANE_TOKEN: no keychain tool on the search path, an empty
// home folder.
class Artifacts : public ::testing::Test {
 protected:
  // Members are built in declaration order, so next_ exists before the server starts and can call
  // answer(). The env_ member is destroyed first and restores the environment, after the
  // destructor body has removed the temporary home.
  Artifacts() : server_([this](const RecordedRequest& request) { return answer(request); }) {
    // mkdtemp rewrites the XXXXXX in place, which is why the pattern is a writable array rather
    // than a literal.
    char pattern[] = "/tmp/tessvane-artifacts-XXXXXX";
    home_ = ::mkdtemp(pattern);
    // The base address is set with a trailing "/". PATH pointing at the empty home means no
    // keychain tool can be found, and the token variable is removed so each test chooses its own.
    env_.set("TESSVANE_URL", server_.base() + "/")
        .set("HOME", home_.string())
        .set("PATH", home_.string())
        .unset("TESSVANE_TOKEN");
  }
  ~Artifacts() override { std::filesystem::remove_all(home_); }

  Answer answer(const RecordedRequest&) { return next_; }

  std::string base() const { return server_.base(); }

  Answer next_;
  HttpTestServer server_;
  std::filesystem::path home_;
  testing::ScopedEnv env_;
};

TEST_F(Artifacts, FetchReturnsTheTextOfASameOriginArtifact) {
  // The charset in the header does not change the result: the body's UTF-8 bytes come back as they
  // are.
  next_ = Answer{200, {{"Content-Type", "text/html; charset=latin1"}}, "<p>caf\xc3\xa9</p>"};
  env_.set("TESSVANE_TOKEN", "secret");
  EXPECT_EQ(artifact_fetch_blocking(base() + "/files/a.html"), "<p>caf\xc3\xa9</p>");
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/files/a.html");
  // A token is set, yet a fetch carries neither authorization nor cookie.
  EXPECT_FALSE(seen[0].header("authorization"));
  EXPECT_FALSE(seen[0].header("cookie"));
}

TEST_F(Artifacts, FetchRefusesAnotherOriginWithoutAsking) {
  const std::string port = std::to_string(server_.port());
  // Each source differs from the base in one way: host name, scheme, or missing port. The last two
  // are not a URL at all and an empty text.
  for (const std::string& src : {"http://localhost:" + port + "/a", "https://127.0.0.1:" + port + "/a",
                                std::string("http://127.0.0.1/a"), std::string("not a url"), std::string()}) {
    // The message names the origin as base() without the trailing slash that the environment value
    // has.
    EXPECT_EQ(artifact_fetch_blocking(src), std::unexpected("artifact src must be on " + base())) << src;
  }
  EXPECT_TRUE(server_.requests().empty());
}

// The address is fetched as the URL parser writes it out, which HTTP reads as the
// same host and port: read as written, a backslash before "@" would make what the
// parser takes for the path the user information of another server's address.
TEST_F(Artifacts, FetchGoesToTheOriginItWasTestedFor) {
  HttpTestServer other([](const RecordedRequest&) { return Answer{200, {}, "another server"}; });
  next_ = Answer{200, {}, "the board's artifact"};
  const std::string elsewhere = "127.0.0.1:" + std::to_string(other.port());
  // The parser turns the backslash into a slash, so "@host:port" ends up in the path of the base
  // server instead of acting as user information for the other server.
  EXPECT_EQ(artifact_fetch_blocking(base() + "\\@" + elsewhere + "/a"), "the board's artifact");
  EXPECT_TRUE(other.requests().empty());
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].target, "/@" + elsewhere + "/a");

  // User information that spells the base address names no host of its own.
  for (const std::string& src : {base() + "@" + elsewhere + "/a", "http://127.0.0.1@" + elsewhere + "/a"})
    EXPECT_EQ(artifact_fetch_blocking(src), std::unexpected("artifact src must be on " + base())) << src;
  EXPECT_TRUE(other.requests().empty());
}

TEST_F(Artifacts, FetchOnlyAcceptsTheBaseAddressOwnOrigin) {
  // With the variable unset, the built-in default base address is the only origin accepted.
  env_.unset("TESSVANE_URL");
  EXPECT_EQ(artifact_fetch_blocking("https://tessvane.internal/a.html"),
            std::unexpected(std::string("artifact src must be on https://tessvane.app")));
}

TEST_F(Artifacts, ARedirectAnswerIsAnErrorAndItsTargetIsNeverAsked) {
  env_.set("TESSVANE_TOKEN", "tok");
  const std::string elsewhere = base() + "/elsewhere";
  for (const int status : {301, 302, 303, 307, 308}) {
    next_ = Answer{status, {{"Location", elsewhere}}, "moved here"};
    const std::string code = std::to_string(status);
    EXPECT_EQ(artifact_fetch_blocking(base() + "/a"),
              std::unexpected("fetch: " + base() + "/a: status code " + code + ": redirect to " + elsewhere +
                              " not followed"));
    // Save reports the same redirect with the status code and the Location target, and never
    // follows it.
    EXPECT_EQ(artifact_save_blocking(3, "x"),
              std::unexpected("save " + code + ": redirect to " + elsewhere + " not followed"));
  }
  // A 300 answer without a Location header gives a message that has no target in it.
  next_ = Answer{300, {}, ""};
  EXPECT_EQ(artifact_save_blocking(3, "x"), std::unexpected(std::string("save 300: redirect not followed")));
  for (const auto& seen : server_.requests()) EXPECT_NE(seen.target, "/elsewhere");
}

TEST_F(Artifacts, FetchFailsOnAnErrorStatus) {
  next_ = Answer{404, {}, "not here"};
  EXPECT_EQ(artifact_fetch_blocking(base() + "/x"), std::unexpected("fetch: " + base() + "/x: status code 404"));
}

// A body of exactly text_body_cap bytes is accepted, and one more byte fails at the read stage.
TEST_F(Artifacts, FetchAcceptsTheCapAndNotOneByteMore) {
  next_ = Answer{200, {}, std::string(platform::http::text_body_cap, 'x')};
  const auto exact = artifact_fetch_blocking(base() + "/big");
  ASSERT_TRUE(exact) << exact.error();
  EXPECT_EQ(exact->size(), platform::http::text_body_cap);

  next_.body.push_back('x');
  EXPECT_EQ(artifact_fetch_blocking(base() + "/big"),
            std::unexpected(std::string("read: response too big for into_string")));
}

TEST_F(Artifacts, FetchReplacesInvalidUtf8) {
  next_ = Answer{200, {}, "a\xff\xfe" "b"};
  // Each invalid byte becomes one replacement character, so two bad bytes give two.
  EXPECT_EQ(artifact_fetch_blocking(base() + "/a"), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");
}

TEST_F(Artifacts, FetchFailureTexts) {
  // The header promises 50 bytes but only 5 arrive, so the cut-short body fails at the read stage.
  next_ = Answer{.raw = "HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\nshort"};
  const auto cut = artifact_fetch_blocking(base() + "/a");
  ASSERT_FALSE(cut);
  EXPECT_TRUE(cut.error().starts_with("read: ")) << cut.error();

  // unused_port gives a port that nothing listens on. Setting it as the base lets the origin check
  // pass, so the failure comes from connecting.
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::unused_port());
  env_.set("TESSVANE_URL", closed);
  const auto refused = artifact_fetch_blocking(closed + "/a");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("fetch: " + closed + "/a: Connection Failed: ")) << refused.error();
}

TEST_F(Artifacts, SaveWithoutTokenFailsWithoutAsking) {
  // Without a token the save fails before any request is made.
  EXPECT_EQ(artifact_save_blocking(1, "x"), std::unexpected(std::string("no tessvane token — run `tessvane login`")));
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(Artifacts, SavePostsTheContentWithTheToken) {
  // Blanks and the line end around the token are trimmed, giving "Bearer tok-123". The negative
  // card id goes into the path as written, and the content is sent JSON-escaped.
  env_.set("TESSVANE_TOKEN", "  tok-123\n");
  next_ = Answer{200, {}, R"({"fileUrl":"https://files.test/a.html","other":1})"};
  EXPECT_EQ(artifact_save_blocking(-5, "<p>\"é\"\n</p>"), "https://files.test/a.html");
  const auto seen = server_.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].target, "/api/v1/cards/-5/file");
  EXPECT_EQ(seen[0].header("authorization"), "Bearer tok-123");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  EXPECT_EQ(seen[0].body, R"({"content":"<p>\"é\"\n</p>"})");
}

TEST_F(Artifacts, SaveResultFromFileUrl) {
  env_.set("TESSVANE_TOKEN", "tok");
  // An http address is kept as it is. Other text is joined to the base origin as written, so
  // "htt", a cut-off scheme, counts as relative. A null, numeric or missing fileUrl, or a body
  // that is not an object, still counts as a successful save with no address.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {R"({"fileUrl":"http://cdn.test/x"})", "http://cdn.test/x"},
      {R"({"fileUrl":"/files/x.html"})", base() + "/files/x.html"},
      {R"({"fileUrl":"files/x.html"})", base() + "files/x.html"},
      {R"({"fileUrl":"htt"})", base() + "htt"},
      {R"({"fileUrl":null})", std::nullopt},
      {R"({"fileUrl":5})", std::nullopt},
      {R"({})", std::nullopt},
      {R"(["fileUrl"])", std::nullopt},
  };
  for (const auto& [body, expected] : cases) {
    next_ = Answer{200, {}, body};
    const auto saved = artifact_save_blocking(7, "x");
    ASSERT_TRUE(saved) << body << ": " << saved.error();
    EXPECT_EQ(*saved, expected) << body;
  }
}

TEST_F(Artifacts, SaveErrorAnswers) {
  env_.set("TESSVANE_TOKEN", "tok");
  // A status that is not a success gives "save CODE: " followed by the answer's body, which may be
  // empty.
  next_ = Answer{500, {}, "boom"};
  EXPECT_EQ(artifact_save_blocking(1, "x"), std::unexpected(std::string("save 500: boom")));

  next_ = Answer{403, {}, ""};
  EXPECT_EQ(artifact_save_blocking(1, "x"), std::unexpected(std::string("save 403: ")));

  next_ = Answer{200, {}, ""};
  const auto empty = artifact_save_blocking(1, "x");
  ASSERT_FALSE(empty);
  EXPECT_TRUE(empty.error().starts_with("save: read: Failed to read JSON: ")) << empty.error();
  EXPECT_NE(empty.error().find("line 1, column 1"), std::string::npos) << empty.error();

  next_ = Answer{200, {}, "{} {}"};
  const auto two = artifact_save_blocking(1, "x");
  ASSERT_FALSE(two);
  EXPECT_TRUE(two.error().starts_with("save: read: Failed to read JSON: ")) << two.error();
}

TEST_F(Artifacts, SaveAnswersThatCannotBeReadAreErrorsNotFailures) {
  env_.set("TESSVANE_TOKEN", "tok");
  struct Case {
    std::string body, complaint;
  } const cases[] = {
      {R"({"fileUrl":1e999})", "number overflow parsing '1e999'"},
      {"[-1e400]", "number overflow parsing '-1e400'"},
      {"\"\xff\"", "parse error at line 1, column 2: "},
      {R"({"fileUrl":"\ud800"})", "parse error at line 1, column 19: "},
      {std::string(100000, '['), "nested deeper than the limit of 512 levels"},
  };
  for (const auto& c : cases) {
    next_ = Answer{200, {}, c.body};
    const auto saved = artifact_save_blocking(1, "x");
    ASSERT_FALSE(saved) << c.body.substr(0, 40);
    EXPECT_TRUE(saved.error().starts_with("save: read: Failed to read JSON: " + c.complaint)) << saved.error();
  }
}

TEST_F(Artifacts, SaveAnsweredNoContentIsDoneWithoutAnAddress) {
  env_.set("TESSVANE_TOKEN", "tok");
  next_ = Answer{204, {}, ""};
  const auto saved = artifact_save_blocking(9, "x");
  ASSERT_TRUE(saved) << saved.error();
  EXPECT_EQ(*saved, std::nullopt);
}

TEST_F(Artifacts, AnAnswerWithoutEndIsReadUpToTheCapOnly) {
  env_.set("TESSVANE_TOKEN", "tok");
  const std::string piece(64 * 1024, '[');
  // The pieces callback never ends the body, so reading stops only when the cap is reached. With
  // status 500 the message carries none of the endless body.
  next_ = Answer{.status = 200, .pieces = [&] { return std::optional(piece); }};
  EXPECT_EQ(artifact_save_blocking(1, "x"), std::unexpected(std::string("save: read: response too big for into_string")));
  EXPECT_EQ(artifact_fetch_blocking(base() + "/a"), std::unexpected(std::string("read: response too big for into_string")));
  next_.status = 500;
  EXPECT_EQ(artifact_save_blocking(1, "x"), std::unexpected(std::string("save 500: ")));
}

TEST_F(Artifacts, AnAnswerThatTricklesEndsAtTheWholeExchangesLimit) {
  env_.set("TESSVANE_TOKEN", "tok");
  // A blank every 200 ms never trips the 60-second stall limit, so only the whole-exchange limit
  // of 1500 ms ends the read.
  const ArtifactLimits limits{.stall = std::chrono::seconds(60), .whole = std::chrono::milliseconds(1500)};
  next_ = Answer{.status = 200, .pieces = [] { return std::optional<std::string>(" "); },
                 .pause = std::chrono::milliseconds(200)};
  EXPECT_EQ(artifact_fetch_blocking(base() + "/a", limits),
            std::unexpected(std::string("read: Timed Out: time limit of 1500 ms reached")));
  EXPECT_EQ(artifact_save_blocking(1, "x", limits),
            std::unexpected(std::string("save: read: Failed to read JSON: Timed Out: time limit of 1500 ms reached")));

  // A silent server sends no answer at all. The timeout then hits during the exchange, and the
  // message names the address instead of the read stage.
  next_ = Answer{.silent = true};
  EXPECT_EQ(artifact_fetch_blocking(base() + "/a", limits),
            std::unexpected("fetch: " + base() + "/a: Timed Out: time limit of 1500 ms reached"));
  EXPECT_EQ(artifact_save_blocking(1, "x", limits),
            std::unexpected("save: " + base() + "/api/v1/cards/1/file: Timed Out: time limit of 1500 ms reached"));
}

TEST_F(Artifacts, SaveExchangeFailures) {
  env_.set("TESSVANE_TOKEN", "tok");
  const std::string closed = "http://127.0.0.1:" + std::to_string(testing::unused_port());
  env_.set("TESSVANE_URL", closed);
  const auto refused = artifact_save_blocking(1, "x");
  ASSERT_FALSE(refused);
  EXPECT_TRUE(refused.error().starts_with("save: " + closed + "/api/v1/cards/1/file: Connection Failed: "))
      << refused.error();

  // A label longer than 63 bytes fails in the resolver library without asking any
  // name server.
  const std::string unknown = "http://" + std::string(64, 'b') + ".invalid";
  env_.set("TESSVANE_URL", unknown);
  const auto unresolved = artifact_save_blocking(1, "x");
  ASSERT_FALSE(unresolved);
  EXPECT_TRUE(unresolved.error().starts_with("save: " + unknown + "/api/v1/cards/1/file: Dns Failed: "))
      << unresolved.error();
}

TEST_F(Artifacts, SaveRefusesATokenAHeaderCannotCarryWithoutShowingIt) {
  // A line feed cannot go into a header. The error names the Authorization header but shows none
  // of the token, and no request reaches the server.
  env_.set("TESSVANE_TOKEN", "secret-one\nsecret-two");
  const auto saved = artifact_save_blocking(1, "x");
  ASSERT_FALSE(saved);
  EXPECT_TRUE(saved.error().starts_with("save: " + base() + "/api/v1/cards/1/file: Bad Header: ")) << saved.error();
  EXPECT_NE(saved.error().find("Authorization"), std::string::npos);
  EXPECT_EQ(saved.error().find("secret"), std::string::npos);
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace tessvane::editor
