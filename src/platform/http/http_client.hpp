#pragma once
#include <chrono>
#include <cstddef>
#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessvane::platform::http {

// The kinds of a failed exchange; `kind_text` gives the text each shows.
enum class ErrorKind { BadUrl, UnknownScheme, DnsFailed, ConnectionFailed, TooManyRedirects,
                       BadStatus, BadHeader, NetworkError, TimedOut };
std::string kind_text(ErrorKind kind);

struct Error {
  ErrorKind kind;
  std::optional<std::string> url;  // the request's address in normal form, when known
  std::string detail;              // may be empty
  std::string cause;               // may be empty
  // "{url}: {kind}: {detail}: {cause}", the missing parts and their ": " left out.
  std::string text() const;
};

inline constexpr std::size_t text_body_cap = 10'485'760;

struct Response {
  int status = 0;
  std::string url;  // the address that answered, in normal form
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;  // raw bytes, at most the request's body_limit plus one
  // The body went past the request's body_limit; reading stopped there.
  bool body_overflow = false;
  // The answer's head arrived but reading its body failed: the failure's text.
  std::optional<std::string> body_error;
  std::optional<std::string> header(std::string_view name) const;
};

struct Request {
  std::string method = "GET";
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::optional<std::string> body;
  // 0: a redirect answer is the final answer. Otherwise 301/302/303 are followed as
  // GET without body, 307/308 only for requests without a body, "Authorization"
  // is never carried across, and a redirect beyond the limit minus one fails with
  // TooManyRedirects "reached max redirects (limit)".
  int redirect_limit = 5;
  std::chrono::seconds connect_timeout{30};
  std::optional<std::chrono::milliseconds> total_timeout;  // the whole exchange
  std::optional<std::chrono::seconds> stall_timeout;       // no byte sent or received for this long
  // Bytes of the body kept; reading stops one byte beyond, so that a text read
  // never holds more than it could accept. nullopt: the whole body is read.
  std::optional<std::size_t> body_limit = text_body_cap;
  // A stop asked for here ends the exchange within about a second, as a
  // NetworkError "stopped".
  std::stop_token stop;
};

class CurlHandle;

// Exchanges with one service: no proxy whatever the environment says, TLS verified
// against the system's trusted roots. An answer of any status is a success here;
// callers decide what a status means. A client keeps its open connections (and TLS
// sessions) between its exchanges, so that asking the same service again needs no
// new connection while the service keeps the old one open. One thread at a time.
class Client {
 public:
  Client();
  ~Client();
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  std::expected<Response, Error> send(const Request& request);

 private:
  std::unique_ptr<CurlHandle> handle_;
};

// One exchange with a new client, closed after it.
std::expected<Response, Error> send(const Request& request);

// "{url}: status code {n}", the form callers give an answer they refuse by status.
std::string status_error_text(const Response& response);

// The body as text: capped at text_body_cap bytes ("response too big for
// into_string" beyond), invalid UTF-8 replaced.
std::expected<std::string, std::string> body_text(const Response& response);

}  // namespace tessvane::platform::http
