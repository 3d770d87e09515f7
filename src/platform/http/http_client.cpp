/*
 * Client::send takes a request through a chain of hops. Each hop's address is parsed into normal
 * form, limited to http or https and its headers checked, then exchange_once runs it on the
 * client's one CurlHandle under a single deadline. next_hop decides whether a redirect answer
 * leads to another hop, rewriting method, body and headers. The loop ends at a final answer, a
 * failed exchange, a refused hop or the redirect limit.
 */
#include "platform/http/http_client.hpp"

#include <algorithm>

#include "platform/http/curl_exchange.hpp"
#include "platform/text.hpp"
#include "platform/url/url.hpp"

namespace tessvane::platform::http {
namespace {

// A header name may hold only these characters; a space or colon among them would change where the
// name ends.
bool is_token_char(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A header value may hold tabs, visible characters and bytes of 0x80 and up; a line
// break or another control character would end the header or the whole head.
bool is_carriable_value(std::string_view value) {
  return std::ranges::all_of(value, [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

// The error names the header only: its value may be a secret.
std::optional<Error> check_headers(const Request& request, const std::string& url) {
  for (const auto& [name, value] : request.headers) {
    // The first bad header ends the check, and the rest are not looked at.
    if (name.empty() || !std::ranges::all_of(name, [](char c) { return is_token_char(static_cast<unsigned char>(c)); })) {
      return Error{ErrorKind::BadHeader, url, "invalid header name " + quoted_literal(name), {}};
    }
    if (!is_carriable_value(value)) {
      return Error{ErrorKind::BadHeader, url,
                   "the value of header " + quoted_literal(name) + " holds a character that cannot be sent",
                   {}};
    }
  }
  return std::nullopt;
}

bool is_redirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The request for the hop a redirect answer asks for, or nothing when the answer
// is final.
std::optional<Request> next_hop(const Request& hop, const Response& answer) {
  if (!is_redirect(answer.status)) return std::nullopt;
  const auto location = answer.header("location");
  // A redirect status without a Location header is taken as the final answer.
  if (!location) return std::nullopt;
  const bool keeps_method = answer.status == 307 || answer.status == 308;
  // 307 and 308 must repeat the method and body, so a hop with a body is not followed and its
  // redirect answer is returned as final.
  if (keeps_method && hop.body) return std::nullopt;
  Request next = hop;
  next.url = *location;
  // Authorization is dropped on every followed redirect; the content headers are dropped only when
  // the body is dropped too.
  std::erase_if(next.headers, [&](const auto& header) {
    if (equals_ignore_ascii_case(header.first, "authorization")) return true;
    return !keeps_method && (equals_ignore_ascii_case(header.first, "content-type") ||
                             equals_ignore_ascii_case(header.first, "content-length"));
  });
  if (!keeps_method) {
    // For example, a POST answered by 303 becomes a GET without body, while a HEAD stays a HEAD.
    if (next.method != "HEAD") next.method = "GET";
    next.body.reset();
  }
  return next;
}

}  // namespace

Client::Client() : handle_(std::make_unique<CurlHandle>()) {}
Client::~Client() = default;

// The temporary client, with its connections, goes when the call returns.
std::expected<Response, Error> send(const Request& request) { return Client().send(request); }

std::expected<Response, Error> Client::send(const Request& request) {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  // The deadline is fixed once here, so every hop shares what is left of the same total timeout.
  if (request.total_timeout) deadline = std::chrono::steady_clock::now() + *request.total_timeout;

  Request hop = request;
  std::optional<url::Url> previous;
  for (int followed = 0;; ++followed) {
    // `previous` is empty only for the first hop, which picks both the message and whether the
    // error carries an address.
    const auto parsed = url::parse(hop.url, previous ? &*previous : nullptr);
    if (!parsed) {
      const char* what = previous ? "invalid redirect location" : "failed to parse URL";
      return std::unexpected(Error{ErrorKind::BadUrl, previous ? std::optional(previous->href()) : std::nullopt,
                                   what, {}});
    }
    // From here the hop carries its normal-form address, so the scheme check, the header check and
    // the exchange all see and report that form.
    hop.url = parsed->href();
    if (parsed->scheme != "http" && parsed->scheme != "https") {
      return std::unexpected(
          Error{ErrorKind::UnknownScheme, hop.url, "unknown scheme " + parsed->scheme, {}});
    }
    if (auto bad = check_headers(hop, hop.url)) return std::unexpected(std::move(*bad));

    auto answer = exchange_once(*handle_, hop, deadline);
    // With a limit of 0 or below, a redirect answer comes back as it is, unfollowed.
    if (!answer || request.redirect_limit <= 0) return answer;
    auto next = next_hop(hop, *answer);
    if (!next) return answer;
    // With a limit of 5, redirects after hops 1 to 4 are followed, and a redirect answer to the
    // fifth hop fails here; a limit of 1 fails on the first redirect.
    if (followed + 1 >= request.redirect_limit) {
      return std::unexpected(Error{ErrorKind::TooManyRedirects, hop.url,
                                   "reached max redirects (" + std::to_string(request.redirect_limit) + ")", {}});
    }
    previous = parsed;
    hop = std::move(*next);
  }
}

}  // namespace tessvane::platform::http
