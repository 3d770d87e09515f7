#pragma once
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tessvane::testing {

struct RecordedRequest {
  std::string method;
  std::string target;  // as on the request line: path and query
  std::vector<std::pair<std::string, std::string>> headers;  // names lower-cased
  std::string body;

  std::optional<std::string> header(const std::string& lower_name) const {
    for (const auto& [name, value] : headers) {
      if (name == lower_name) return value;
    }
    return std::nullopt;
  }
};

struct Answer {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  std::optional<std::string> raw;  // sent byte for byte instead of the above
  bool silent = false;             // send nothing; wait until the client gives up
  // When set, the body is sent after the head piece by piece, `pause` apart, for as
  // long as this gives pieces and the client takes them: an answer without end, or
  // one that trickles. The head then has no Content-Length; the body ends with the
  // connection.
  std::function<std::optional<std::string>()> pieces;
  std::chrono::milliseconds pause{0};
};

// Whether the server closes a connection after its answer, or keeps it open for the
// client's next request.
enum class Connections { CloseEach, KeepOpen };

// An HTTP/1.1 server on 127.0.0.1 with a free port, run by a thread of the test:
// every request is recorded and answered by the test's handler, one connection
// at a time.
class HttpTestServer {
 public:
  using Handler = std::function<Answer(const RecordedRequest&)>;

  explicit HttpTestServer(Handler handler, Connections connections = Connections::CloseEach)
      : handler_(std::move(handler)), keep_open_(connections == Connections::KeepOpen) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stop_, O_CLOEXEC) != 0) {
      throw std::runtime_error("test server: cannot listen");
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }

  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  ~HttpTestServer() {
    (void)!::write(stop_[1], "x", 1);
    thread_.join();
    ::close(listener_);
    ::close(stop_[0]);
    ::close(stop_[1]);
  }

  std::uint16_t port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  // Connections accepted so far.
  int connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
  }

 private:
  // Waits until `fd` is readable; false when the server is stopping or `timeout_ms` passed.
  bool wait_readable(int fd, int timeout_ms) const {
    pollfd fds[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return false;
    return (fds[1].revents & POLLIN) == 0;
  }

  void serve() {
    while (wait_readable(listener_, -1)) {
      const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (connection < 0) continue;
      {
        std::lock_guard lock(mutex_);
        ++connections_;
      }
      if (keep_open_) {
        while (answer_kept_open(connection)) {
        }
      } else {
        handle(connection);
      }
      ::close(connection);
    }
  }

  // Reads one request; false when the client sent none in time.
  bool read_request(int connection, RecordedRequest& request) const {
    std::string data;
    char buffer[65536];
    std::size_t head_end;
    while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
      if (!wait_readable(connection, 10'000)) return false;
      const auto got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      data.append(buffer, static_cast<std::size_t>(got));
      // Not a request line (a TLS hello, say): hang up at once.
      if (!std::isupper(static_cast<unsigned char>(data[0]))) return false;
    }
    std::size_t line_end = data.find("\r\n");
    const std::string request_line = data.substr(0, line_end);
    const auto space = request_line.find(' ');
    request.method = request_line.substr(0, space);
    request.target = request_line.substr(space + 1, request_line.rfind(' ') - space - 1);
    std::size_t content_length = 0;
    while (line_end < head_end) {
      const std::size_t next = data.find("\r\n", line_end + 2);
      const std::string line = data.substr(line_end + 2, next - line_end - 2);
      line_end = next;
      const auto colon = line.find(':');
      if (colon == std::string::npos) continue;
      std::string name = line.substr(0, colon);
      std::ranges::transform(name, name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      std::string value = line.substr(colon + 1);
      value.erase(0, value.find_first_not_of(' '));
      if (name == "content-length") content_length = std::stoul(value);
      request.headers.emplace_back(std::move(name), std::move(value));
    }
    request.body = data.substr(head_end + 4);
    while (request.body.size() < content_length) {
      if (!wait_readable(connection, 10'000)) return false;
      const auto got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      request.body.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }

  std::string serialise(const Answer& answer) const {
    if (answer.raw) return *answer.raw;
    std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " Scripted\r\n";
    for (const auto& [name, value] : answer.headers) out += name + ": " + value + "\r\n";
    if (!answer.pieces) out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    if (!keep_open_ || answer.pieces) out += "Connection: close\r\n";
    return out + "\r\n" + answer.body;
  }

  bool send_all(int connection, const std::string& bytes) const {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const auto put = ::send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (put <= 0) return false;  // the client stopped reading
      sent += static_cast<std::size_t>(put);
    }
    return true;
  }

  // False once the client stopped reading or the server is stopping.
  bool send_pieces(int connection, const Answer& answer) const {
    while (const auto piece = answer.pieces()) {
      if (!send_all(connection, *piece)) return false;
      pollfd stop{stop_[0], POLLIN, 0};
      if (::poll(&stop, 1, static_cast<int>(answer.pause.count())) != 0) return false;
    }
    return true;
  }

  // Answers one request of a connection that stays open; false once the client has
  // closed it or sent nothing more in time.
  bool answer_kept_open(int connection) {
    RecordedRequest request;
    if (!read_request(connection, request)) return false;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    return send_all(connection, serialise(handler_(request)));
  }

  void handle(int connection) {
    RecordedRequest request;
    if (!read_request(connection, request)) return;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back(request);
    }
    const Answer answer = handler_(request);
    if (!answer.silent) {
      if (!send_all(connection, serialise(answer))) return;
      if (answer.pieces && !send_pieces(connection, answer)) return;
      ::shutdown(connection, SHUT_WR);
    }
    // Wait for the client to close first, so that closing here never resets a
    // connection whose answer the client has not read yet.
    char buffer[4096];
    while (wait_readable(connection, 30'000) && ::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
  }

  Handler handler_;
  bool keep_open_;
  int listener_ = -1;
  int stop_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::vector<RecordedRequest> requests_;
  int connections_ = 0;
};

// A 127.0.0.1 port that nothing listens on at the moment of the call.
inline std::uint16_t unused_port() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(probe);
  return ntohs(address.sin_port);
}

}  // namespace tessvane::testing
