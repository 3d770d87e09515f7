/*
 * Performs one HTTP request on a reused libcurl easy handle; redirects are not followed and
 * environment proxies are ignored. Three callbacks fill one Transfer during the perform. Headers
 * are rebuilt for each head, the body is capped at an optional limit, and progress checks for a
 * stop request or a stall. A failure before the final head ends in an error, while a failure after
 * it leaves the response standing with a body error.
 */
#include "platform/http/curl_exchange.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

#include "platform/text.hpp"

namespace tessvane::platform::http {
namespace {

using Clock = std::chrono::steady_clock;

struct CurlDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks of one transfer gather while it runs.
struct Transfer {
  Response response;
  std::optional<std::size_t> body_limit;
  int head_status = 0;  // status of the head being read; 1xx heads are skipped
  // Set once any status line arrives; kind_of uses it to tell a bad header from a bad status.
  bool status_line_seen = false;
  bool head_done = false;
  std::optional<std::chrono::seconds> stall;
  // Reset by header and body data, and by progress when a byte count moves; the stall is measured
  // from it.
  Clock::time_point last_activity = Clock::now();
  curl_off_t last_down = 0, last_up = 0;
  bool stalled = false;
  std::stop_token stop;
  bool stopped = false;
};

std::string trim_ows(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

// libcurl hands over each header line with its line end; returning the full length accepts the
// line, and every branch does so.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  const std::string_view line(data, length);
  transfer.last_activity = Clock::now();
  if (line.starts_with("HTTP/")) {
    // A new head starts: an interim 1xx head before it leaves nothing behind.
    transfer.status_line_seen = true;
    transfer.response.headers.clear();
    const auto space = line.find(' ');
    transfer.head_status = 0;
    // Up to three digits after the first space are read: "HTTP/1.1 204 No Content" gives 204, a
    // non-digit stops early, and a line too short leaves 0.
    if (space != std::string_view::npos && line.size() >= space + 4) {
      for (std::size_t i = space + 1; i < space + 4; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i]))) break;
        transfer.head_status = transfer.head_status * 10 + (line[i] - '0');
      }
    }
    return length;
  }
  if (line == "\r\n" || line == "\n") {
    // A blank line ends a head. A status from 100 to 199 is interim and leaves head_done false,
    // while an unparsed status of 0 counts as final.
    if (transfer.head_status >= 200 || transfer.head_status < 100) transfer.head_done = true;
    return length;
  }
  // A line starting with a space or tab continues the previous header and is joined with one
  // space; before any header it is handled as an ordinary line.
  if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !transfer.response.headers.empty()) {
    auto& value = transfer.response.headers.back().second;
    value += " " + trim_ows(line);
    return length;
  }
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  std::string name(line.substr(0, colon));
  std::ranges::transform(name, name.begin(),
                         [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  transfer.response.headers.emplace_back(std::move(name), trim_ows(line.substr(colon + 1)));
  return length;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& transfer = *static_cast<Transfer*>(user);
  const std::size_t length = size * count;
  transfer.last_activity = Clock::now();
  auto& body = transfer.response.body;
  if (!transfer.body_limit) {
    body.append(data, length);
    return length;
  }
  // One byte beyond the limit is kept so that "too big" is known; the rest is
  // never read.
  const std::size_t room = *transfer.body_limit + 1 - body.size();
  body.append(data, std::min(room, length));
  if (body.size() > *transfer.body_limit) {
    transfer.response.body_overflow = true;
    // Returning less than the length makes libcurl abort with CURLE_WRITE_ERROR, which
    // exchange_once accepts when body_overflow is set.
    return 0;
  }
  return length;
}

int on_progress(void* user, curl_off_t, curl_off_t down, curl_off_t, curl_off_t up) {
  auto& transfer = *static_cast<Transfer*>(user);
  const auto now = Clock::now();
  if (down != transfer.last_down || up != transfer.last_up) {
    transfer.last_down = down;
    transfer.last_up = up;
    transfer.last_activity = now;
  }
  // libcurl calls this about once a second even while nothing moves.
  if (transfer.stop.stop_requested()) {
    transfer.stopped = true;
    // A non-zero return makes libcurl abort the transfer; the flag tells exchange_once why.
    return 1;
  }
  if (transfer.stall && now - transfer.last_activity >= *transfer.stall) {
    transfer.stalled = true;
    return 1;
  }
  return 0;
}

// "time limit of 2 min reached": the whole exchange's limit, in the largest unit
// that gives it whole.
std::string time_limit_text(const std::optional<std::chrono::milliseconds>& limit) {
  if (!limit) return "time limit reached";
  const auto ms = limit->count();
  // 60000 ms gives "1 min", 90000 gives "90 s", and 1500 stays "1500 ms".
  const std::string amount = ms % 60'000 == 0 ? std::to_string(ms / 60'000) + " min"
                             : ms % 1000 == 0 ? std::to_string(ms / 1000) + " s"
                                              : std::to_string(ms) + " ms";
  return "time limit of " + amount + " reached";
}

struct ErrorBufferScope {
  CURL* curl;
  ~ErrorBufferScope() { curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr); }
};

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Maps a libcurl result to an error kind. Connection, timeout and certificate problems all count
// as a failed connection, and unlisted codes are network errors.
ErrorKind kind_of(CURLcode code, const Transfer& transfer) {
  switch (code) {
    case CURLE_URL_MALFORMAT: return ErrorKind::BadUrl;
    case CURLE_COULDNT_RESOLVE_HOST: return ErrorKind::DnsFailed;
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE: return ErrorKind::ConnectionFailed;
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_WEIRD_SERVER_REPLY:
      // A reply libcurl could not take is a bad header once a status line was seen, and a bad
      // status before that.
      return transfer.status_line_seen ? ErrorKind::BadHeader : ErrorKind::BadStatus;
    default: return ErrorKind::NetworkError;
  }
}

}  // namespace

CurlHandle::~CurlHandle() {
  if (handle_) curl_easy_cleanup(handle_);
}

// Gives the handle with every option back at its default, creating it on first use; null when
// libcurl cannot create one.
void* CurlHandle::fresh() {
  global_init();
  // A reset keeps the handle's open connections, its TLS sessions and its DNS cache.
  if (handle_)
    curl_easy_reset(handle_);
  else
    handle_ = curl_easy_init();
  return handle_;
}

// Sends one request for `hop`, bounded by the whole exchange's deadline when one is given, and
// builds the response from what the callbacks gathered.
std::expected<Response, Error> exchange_once(CurlHandle& handle, const Request& hop,
                                             std::optional<Clock::time_point> deadline) {
  const auto fail = [&](ErrorKind kind, std::string detail) {
    return std::unexpected(Error{kind, hop.url, std::move(detail), {}});
  };
  CURL* curl = handle.fresh();
  if (!curl) return fail(ErrorKind::NetworkError, "cannot create a client");

  Transfer transfer;
  transfer.body_limit = hop.body_limit;
  transfer.stall = hop.stall_timeout;
  transfer.stop = hop.stop;
  // libcurl writes a readable message here on failure; describe prefers it to the generic text for
  // the code.
  char error_buffer[CURL_ERROR_SIZE] = {};
  // The handle outlives this call, and may still report while it closes a kept
  // connection: it must not write into this frame then.
  const ErrorBufferScope error_scope{curl};

  curl_easy_setopt(curl, CURLOPT_URL, hop.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are not followed: a 3xx comes back as the response.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // An empty proxy and "*" as the no-proxy list keep the environment's proxy
  // variables out of the exchange.
  curl_easy_setopt(curl, CURLOPT_PROXY, "");
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "tessvane-desktop");
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_buffer);
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(std::chrono::milliseconds(hop.connect_timeout).count()));
  if (deadline) {
    // The time left is rounded up, so 0.3 ms left becomes 1 ms rather than 0; with no time left at
    // all the request never starts.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
    if (left.count() <= 0) return fail(ErrorKind::TimedOut, time_limit_text(hop.total_timeout));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
  }
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);

  // POSTFIELDS keeps only a pointer, so an empty body must outlive the perform, and a static one
  // does.
  static const std::string no_body;
  // A body, or POST without one, takes the POST path; any other method with a body keeps the body
  // and only changes the verb.
  if (hop.body || hop.method == "POST") {
    const std::string& body = hop.body ? *hop.body : no_body;
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    if (hop.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  } else if (hop.method == "GET") {
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  } else if (hop.method == "HEAD") {
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, hop.method.c_str());
  }

  std::unique_ptr<curl_slist, CurlDeleter> header_list;
  const auto add_header = [&](const std::string& line) {
    header_list.reset(curl_slist_append(header_list.release(), line.c_str()));
  };
  bool has_content_type = false;
  for (const auto& [name, value] : hop.headers) {
    // "Name;" is libcurl's way to send a header with an empty value.
    add_header(value.empty() ? name + ";" : name + ": " + value);
    if (equals_ignore_ascii_case(name, "content-type")) has_content_type = true;
  }
  // libcurl would otherwise label every body as a form and wait for
  // "100 Continue" before sending a large one.
  if ((hop.body || hop.method == "POST") && !has_content_type) add_header("Content-Type:");
  add_header("Expect:");
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list.get());

  const CURLcode code = curl_easy_perform(curl);
  const auto describe = [&] {
    return error_buffer[0] != '\0' ? trim_ows(error_buffer) : std::string(curl_easy_strerror(code));
  };
  // A timeout within 20 ms of the deadline counts as the whole exchange's limit. An earlier one,
  // such as the connect timeout, keeps libcurl's own description.
  const bool past_deadline = deadline && Clock::now() >= *deadline - std::chrono::milliseconds(20);
  const bool own_limit = transfer.stalled || (code == CURLE_OPERATION_TIMEDOUT && past_deadline);

  std::string detail;
  if (transfer.stalled) {
    detail = "no data for " + std::to_string(transfer.stall->count()) + " s";
  } else if (own_limit) {
    detail = time_limit_text(hop.total_timeout);
  }

  if (transfer.stopped) return fail(ErrorKind::NetworkError, "stopped");
  // A write error caused only by the body limit is no failure: the response returns with
  // body_overflow set.
  if (code != CURLE_OK && !(code == CURLE_WRITE_ERROR && transfer.response.body_overflow)) {
    if (!transfer.head_done) {
      // Before the final head, this call's own limits become a timeout, and anything else goes
      // through kind_of.
      if (own_limit) return fail(ErrorKind::TimedOut, detail);
      return fail(kind_of(code, transfer), describe());
    }
    // The head arrived: the answer stands and its body is what failed.
    transfer.response.body_error = own_limit ? "Timed Out: " + detail : describe();
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  transfer.response.status = static_cast<int>(status);
  transfer.response.url = hop.url;
  return std::move(transfer.response);
}

}  // namespace tessvane::platform::http
