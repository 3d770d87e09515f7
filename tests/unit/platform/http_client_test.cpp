/*
 * Tests the http client's free send and its Client class against a local HttpTestServer, which
 * records each request and replies with a scripted Answer. A send returns either an answer, with
 * status, headers, body and final url, or an error whose kind and text are checked. The tests
 * cover connection reuse and per-request settings, redirect rules and the redirect limit, header
 * checks, body caps and UTF-8 text, time limits, stop tokens, failures in connecting, DNS, TLS and
 * status lines, and ignoring proxy variables.
 */
#include "platform/http/http_client.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/support/http_test_server.hpp"
#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::platform::http {
namespace {

using testing::Answer;
using testing::HttpTestServer;
using testing::RecordedRequest;
using testing::ScopedEnv;

// The body "moved" lets a test tell when the redirect answer itself was returned.
Answer redirect(int status, std::string location) {
  return Answer{status, {{"Location", std::move(location)}}, "moved"};
}

TEST(HttpClient, GetAnswersStatusHeadersAndBody) {
  // The value arrives padded with spaces; the lookup below must trim it and match the name
  // case-insensitively.
  HttpTestServer server([](const RecordedRequest&) { return Answer{200, {{"X-Thing", "  value "}}, "hello"}; });
  const auto answer = send({.url = server.base() + "/a?b=c"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "hello");
  EXPECT_EQ(answer->header("X-THING"), "value");
  EXPECT_EQ(answer->url, server.base() + "/a?b=c");
  const auto seen = server.requests();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/a?b=c");
  // A plain send adds no credentials or cookies of its own.
  EXPECT_FALSE(seen[0].header("authorization"));
  EXPECT_FALSE(seen[0].header("cookie"));
}

TEST(HttpClient, AClientAsksAgainOnTheConnectionTheServiceKeptOpen) {
  const auto echo = [](const RecordedRequest& request) { return Answer{200, {}, request.method + request.body}; };
  // KeepOpen makes the server hold each connection open after answering, so connections() counts
  // the connections the client actually opened.
  HttpTestServer kept(echo, testing::Connections::KeepOpen);
  // One exchange of its own closes its connection.
  ASSERT_TRUE(send({.url = kept.base() + "/one"}));
  // The free send opened a connection for each of its two requests.
  ASSERT_TRUE(send({.url = kept.base() + "/two"}));
  EXPECT_EQ(kept.connections(), 2);

  // One Client reuses its connection: three requests raise the count only from 2 to 3.
  Client client;
  // Each exchange starts from its own settings, whatever the one before it set.
  const std::vector<Request> requests{
      {.url = kept.base() + "/a", .headers = {{"Authorization", "Bearer one"}}},
      {.method = "POST", .url = kept.base() + "/b", .body = "data"},
      {.url = kept.base() + "/c"},
  };
  for (const auto& request : requests) {
    const auto answer = client.send(request);
    ASSERT_TRUE(answer) << answer.error().text();
    // The echo answers method plus body, so the POST gives "POSTdata" and each GET gives "GET".
    EXPECT_EQ(answer->body, request.method + request.body.value_or(""));
  }
  EXPECT_EQ(kept.connections(), 3);
  const auto seen = kept.requests();
  // Two requests came from the free sends and three from the client; index 3 is the POST and index
  // 4 the last GET.
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3].header("content-length"), "4");
  EXPECT_FALSE(seen[4].header("authorization"));
  EXPECT_FALSE(seen[4].header("content-length"));

  // A service that closes the connection after its answer gets a new one.
  HttpTestServer closing(echo);
  ASSERT_TRUE(client.send({.url = closing.base() + "/f"}));
  ASSERT_TRUE(client.send({.url = closing.base() + "/g"}));
  EXPECT_EQ(closing.connections(), 2);
}

TEST(HttpClient, ErrorStatusIsAnAnswerAndItsTextUsesTheNormalForm) {
  HttpTestServer server([](const RecordedRequest&) { return Answer{404, {}, "nope"}; });
  // The URL has an upper-case scheme and a dot segment. The client asks for "/x", and the error
  // text uses the lowercased form.
  const std::string spelled = "HTTP://127.0.0.1:" + std::to_string(server.port()) + "/a/../x";
  const auto answer = send({.url = spelled});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 404);
  // The text is the normalized URL, then ": status code", then the status.
  EXPECT_EQ(status_error_text(*answer), server.base() + "/x: status code 404");
  EXPECT_EQ(server.requests().at(0).target, "/x");
}

TEST(HttpClient, PostSendsBodyAndHeaders) {
  HttpTestServer server([](const RecordedRequest&) { return Answer{201, {}, ""}; });
  // A 2,000,000-byte body must arrive whole, and without an Expect header.
  const auto answer = send({.method = "POST",
                            .url = server.base() + "/p",
                            .headers = {{"Authorization", "Bearer t"}, {"Content-Type", "application/json"}},
                            .body = std::string(2'000'000, 'x')});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 201);
  const auto seen = server.requests().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.header("authorization"), "Bearer t");
  EXPECT_EQ(seen.header("content-type"), "application/json");
  EXPECT_FALSE(seen.header("expect"));
  EXPECT_EQ(seen.body.size(), 2'000'000u);
}

TEST(HttpClient, BodyWithoutContentTypeIsNotLabelledAsAForm) {
  HttpTestServer server([](const RecordedRequest&) { return Answer{}; });
  // When the caller gives no Content-Type, the client must not add one.
  ASSERT_TRUE(send({.method = "POST", .url = server.base() + "/", .body = "x"}));
  EXPECT_FALSE(server.requests().at(0).header("content-type"));
}

TEST(HttpClient, RedirectAnswerIsFinalWithLimitZero) {
  HttpTestServer server([](const RecordedRequest&) { return redirect(302, "/elsewhere"); });
  // A redirect_limit of 0 returns the 302 itself, body "moved", after a single request.
  const auto answer = send({.url = server.base() + "/start", .redirect_limit = 0});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 302);
  EXPECT_EQ(answer->body, "moved");
  EXPECT_EQ(server.requests().size(), 1u);
}

// For each case: the redirect status, whether the first request is a POST with a JSON body,
// whether the client follows, and the method the second request must use.
struct RedirectCase {
  const char* name;
  int status;
  bool with_body;
  bool followed;
  const char* method_after;
};

class HttpRedirect : public ::testing::TestWithParam<RedirectCase> {};

TEST_P(HttpRedirect, FollowsOnlyWhatTheRulesAllowAndDropsAuthorization) {
  const auto& c = GetParam();
  // "/start" redirects with the case's status; any other target answers 200 "arrived".
  HttpTestServer server([&](const RecordedRequest& request) {
    if (request.target == "/start") return redirect(c.status, "/next?q=1");
    return Answer{200, {}, "arrived"};
  });
  Request request{.method = c.with_body ? "POST" : "GET",
                  .url = server.base() + "/start",
                  .headers = {{"Authorization", "Bearer secret"}, {"X-Keep", "kept"}}};
  if (c.with_body) {
    request.headers.emplace_back("Content-Type", "application/json");
    request.body = "{}";
  }
  const auto answer = send(request);
  ASSERT_TRUE(answer) << answer.error().text();
  const auto seen = server.requests();
  if (!c.followed) {
    EXPECT_EQ(answer->status, c.status);
    EXPECT_EQ(seen.size(), 1u);
    return;
  }
  EXPECT_EQ(answer->status, 200);
  EXPECT_EQ(answer->body, "arrived");
  EXPECT_EQ(answer->url, server.base() + "/next?q=1");
  ASSERT_EQ(seen.size(), 2u);
  // The first request carries Authorization. The followed one drops it but keeps X-Keep.
  EXPECT_EQ(seen[0].header("authorization"), "Bearer secret");
  EXPECT_EQ(seen[1].method, c.method_after);
  EXPECT_EQ(seen[1].target, "/next?q=1");
  EXPECT_FALSE(seen[1].header("authorization"));
  EXPECT_EQ(seen[1].header("x-keep"), "kept");
  // When a POST turns into a GET, both the body and its Content-Type must go.
  if (std::string(c.method_after) == "GET") {
    EXPECT_TRUE(seen[1].body.empty());
    EXPECT_FALSE(seen[1].header("content-type"));
  }
}

// A POST after 301, 302 or 303 is followed as a GET. A POST after 307 or 308 is not followed. A
// GET follows 302, 307 and 308 and stays a GET. Status 300 and 304 are never followed.
INSTANTIATE_TEST_SUITE_P(Cases, HttpRedirect,
                         ::testing::Values(RedirectCase{"post_301", 301, true, true, "GET"},
                                           RedirectCase{"post_302", 302, true, true, "GET"},
                                           RedirectCase{"post_303", 303, true, true, "GET"},
                                           RedirectCase{"post_307", 307, true, false, ""},
                                           RedirectCase{"post_308", 308, true, false, ""},
                                           RedirectCase{"get_302", 302, false, true, "GET"},
                                           RedirectCase{"get_307", 307, false, true, "GET"},
                                           RedirectCase{"get_308", 308, false, true, "GET"},
                                           RedirectCase{"get_300", 300, false, false, ""},
                                           RedirectCase{"get_304", 304, false, false, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// A redirect status without a Location header is returned as the final answer.
TEST(HttpClient, RedirectWithoutLocationIsFinal) {
  HttpTestServer server([](const RecordedRequest&) { return Answer{302, {}, "no location"}; });
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 302);
  EXPECT_EQ(answer->body, "no location");
}

// Hop n redirects to hop n + 1 until `redirects` have been answered.
Answer chain(const RecordedRequest& request, int redirects) {
  // For "/r3", substr(2) drops "/r" and leaves hop 3.
  const int hop = std::stoi(request.target.substr(2));
  if (hop < redirects) return redirect(302, "/r" + std::to_string(hop + 1));
  return Answer{200, {}, "end"};
}

// "/r0" through "/r3" redirect and "/r4" answers 200: four redirects followed, five requests in
// all.
TEST(HttpClient, FourRedirectsAreFollowed) {
  HttpTestServer server([](const RecordedRequest& request) { return chain(request, 4); });
  const auto answer = send({.url = server.base() + "/r0"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->body, "end");
  EXPECT_EQ(server.requests().size(), 5u);
}

// Every hop up to "/r9" would redirect. The client stops at the fifth redirect answer, from "/r4",
// without asking "/r5", and its error names "/r4".
TEST(HttpClient, FifthRedirectAnswerFails) {
  HttpTestServer server([](const RecordedRequest& request) { return chain(request, 10); });
  const auto answer = send({.url = server.base() + "/r0"});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::TooManyRedirects);
  EXPECT_EQ(answer.error().text(), server.base() + "/r4: Too Many Redirects: reached max redirects (5)");
  EXPECT_EQ(server.requests().size(), 5u);
}

TEST(HttpClient, AddressesThatCannotBeAsked) {
  const auto bad = send({.url = "not a url"});
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().kind, ErrorKind::BadUrl);
  EXPECT_EQ(bad.error().text(), "Bad URL: failed to parse URL");

  // The scheme is refused after parsing, so the error text already shows it lowercased.
  const auto scheme = send({.url = "FTP://127.0.0.1/x"});
  ASSERT_FALSE(scheme);
  EXPECT_EQ(scheme.error().kind, ErrorKind::UnknownScheme);
  EXPECT_EQ(scheme.error().text(), "ftp://127.0.0.1/x: Unknown Scheme: unknown scheme ftp");
}

TEST(HttpClient, RefusedConnectionFails) {
  const std::string url = "http://127.0.0.1:" + std::to_string(testing::unused_port()) + "/";
  const auto answer = send({.url = url});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::ConnectionFailed);
  EXPECT_TRUE(answer.error().text().starts_with(url + ": Connection Failed: ")) << answer.error().text();
}

TEST(HttpClient, UnresolvableHostFails) {
  // A label longer than 63 bytes cannot go into a DNS query, so the name fails in the
  // resolver library itself: no name server is asked, and none that makes up answers
  // for unknown names can turn it into an address.
  const std::string url = "http://" + std::string(64, 'a') + ".invalid/x";
  const auto answer = send({.url = url});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::DnsFailed);
  EXPECT_TRUE(answer.error().text().starts_with(url + ": Dns Failed: ")) << answer.error().text();
}

TEST(HttpClient, FailedTlsHandshakeIsAConnectionFailure) {
  // Asking a plain HTTP server over https makes the handshake fail, and that is reported as
  // ConnectionFailed.
  HttpTestServer server([](const RecordedRequest&) { return Answer{}; });
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/";
  const auto answer = send({.url = url});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::ConnectionFailed) << answer.error().text();
}

TEST(HttpClient, MalformedStatusLineFails) {
  // A raw reply is sent as written, so the status line can be malformed.
  HttpTestServer server([](const RecordedRequest&) { return Answer{.raw = "HELLO THERE\r\n\r\n"}; });
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::BadStatus) << answer.error().text();
}

TEST(HttpClient, HeaderThatCannotBeSentFailsWithoutShowingItsValue) {
  HttpTestServer server([](const RecordedRequest&) { return Answer{}; });
  // The values hold LF, CR, NUL, 0x01 and DEL. The length 14 keeps the NUL, which a C string would
  // cut off. Each value must be refused as BadHeader with an error text that names the header but
  // shows no part of its value.
  for (const std::string& value : std::vector<std::string>{"Bearer abc\ndef", "Bearer abc\rdef", std::string("Bearer abc\0def", 14),
                                  "Bearer abc\x01" "def", "Bearer abc\x7f" "def"}) {
    const auto answer = send({.url = server.base() + "/", .headers = {{"Authorization", value}}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error().kind, ErrorKind::BadHeader);
    const std::string text = answer.error().text();
    EXPECT_TRUE(text.starts_with(server.base() + "/: Bad Header: ")) << text;
    EXPECT_NE(text.find("Authorization"), std::string::npos) << text;
    EXPECT_EQ(text.find("abc"), std::string::npos) << text;
    EXPECT_EQ(text.find("def"), std::string::npos) << text;
  }
  const auto bad_name = send({.url = server.base() + "/", .headers = {{"X Bad\r\n", "v"}}});
  ASSERT_FALSE(bad_name);
  EXPECT_EQ(bad_name.error().kind, ErrorKind::BadHeader);
  // None of the refused requests, by value or by name, ever reached the server.
  EXPECT_TRUE(server.requests().empty());

  // A tab is allowed inside a value and arrives unchanged.
  const auto tab = send({.url = server.base() + "/", .headers = {{"X-Tab", "a\tb"}}});
  ASSERT_TRUE(tab) << tab.error().text();
  EXPECT_EQ(server.requests().at(0).header("x-tab"), "a\tb");
}

TEST(HttpClient, TextBodyIsCappedAndReadingStopsPastTheCap) {
  std::string body;
  HttpTestServer server([&](const RecordedRequest&) { return Answer{200, {}, body}; });

  // A body of exactly text_body_cap bytes is read fully, and body_text accepts it.
  body = std::string(text_body_cap, 'a');
  const auto exact = send({.url = server.base() + "/"});
  ASSERT_TRUE(exact) << exact.error().text();
  const auto text = body_text(*exact);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(text->size(), text_body_cap);

  // One byte over: reading stops just past the cap, body holds cap + 1 bytes, body_overflow is set
  // and body_text refuses.
  body.push_back('b');
  const auto over = send({.url = server.base() + "/"});
  ASSERT_TRUE(over) << over.error().text();
  EXPECT_TRUE(over->body_overflow);
  EXPECT_EQ(over->body.size(), text_body_cap + 1);
  EXPECT_EQ(body_text(*over), std::unexpected(std::string("response too big for into_string")));

  // With no body_limit the whole body is read, but body_text still refuses anything over the cap.
  const auto whole = send({.url = server.base() + "/", .body_limit = std::nullopt});
  ASSERT_TRUE(whole) << whole.error().text();
  EXPECT_EQ(whole->body.size(), text_body_cap + 1);
  EXPECT_EQ(body_text(*whole), std::unexpected(std::string("response too big for into_string")));
}

TEST(HttpClient, BodyTextReplacesInvalidUtf8) {
  // A lone 0xFF and a cut-off three-byte sequence each become one U+FFFD.
  HttpTestServer server([](const RecordedRequest&) { return Answer{200, {}, "a\xff" "b\xe2\x82"}; });
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(body_text(*answer), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(HttpClient, BodyCutShortIsABodyErrorOfAnAnswer) {
  HttpTestServer server([](const RecordedRequest&) {
    // Content-Length promises 100 bytes but only 5 arrive. The send still succeeds with the
    // status, and body_error records the short body.
    return Answer{.raw = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort"};
  });
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->status, 200);
  ASSERT_TRUE(answer->body_error);
  EXPECT_FALSE(body_text(*answer));
}

TEST(HttpClient, OwnTimeLimitsEndASilentExchange) {
  // A silent answer means the server never replies.
  HttpTestServer server([](const RecordedRequest&) { return Answer{.silent = true}; });
  // With a stall_timeout of 1 s, the error text reports "no data for 1 s".
  const auto stalled = send({.url = server.base() + "/", .stall_timeout = std::chrono::seconds(1)});
  ASSERT_FALSE(stalled);
  EXPECT_EQ(stalled.error().kind, ErrorKind::TimedOut);
  EXPECT_EQ(stalled.error().text(), server.base() + "/: Timed Out: no data for 1 s");

  // A 300 ms total_timeout also ends the exchange, without any stall limit.
  const auto total = send({.url = server.base() + "/", .total_timeout = std::chrono::milliseconds(300)});
  ASSERT_FALSE(total);
  EXPECT_EQ(total.error().kind, ErrorKind::TimedOut) << total.error().text();
}

TEST(HttpClient, AStopEndsAnExchangeInFlight) {
  std::stop_source stop;
  // The stop comes once the request has arrived, and the answer never does.
  HttpTestServer server([&](const RecordedRequest&) {
    // The stop is requested from inside the handler, so it lands while send is waiting for an
    // answer.
    stop.request_stop();
    return Answer{.silent = true};
  });
  const auto stopped = send({.url = server.base() + "/", .stop = stop.get_token()});
  ASSERT_FALSE(stopped);
  EXPECT_EQ(stopped.error().text(), server.base() + "/: Network Error: stopped");
}

TEST(HttpClient, ProxyVariablesOfTheEnvironmentAreIgnored) {
  HttpTestServer proxy([](const RecordedRequest&) { return Answer{200, {}, "from proxy"}; });
  HttpTestServer server([](const RecordedRequest&) { return Answer{200, {}, "direct"}; });
  ScopedEnv env;
  // Every proxy variable points at the proxy server, and no_proxy is unset so nothing exempts the
  // local address. The client must still connect directly.
  for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
    env.set(name, proxy.base());
  }
  env.unset("no_proxy").unset("NO_PROXY");
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_TRUE(answer) << answer.error().text();
  EXPECT_EQ(answer->body, "direct");
  EXPECT_TRUE(proxy.requests().empty());
}

}  // namespace
}  // namespace tessvane::platform::http
