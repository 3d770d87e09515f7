#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/http/http_client.hpp"
#include "platform/process.hpp"
#include "tests/unit/support/http_test_server.hpp"

// Passed to posix_spawnp so the server runs with this process's environment.
extern char** environ;

namespace tessvane::platform::http {
namespace {

namespace fs = std::filesystem;

// `openssl s_server` on 127.0.0.1 with a self-signed certificate made for it:
// a TLS peer that no system root vouches for.
class SelfSignedServer {
 public:
  SelfSignedServer() {
    // mkdtemp overwrites the XXXXXX in place, which is why the pattern is a writable array.
    char pattern[] = "/tmp/tessvane-tls-XXXXXX";
    folder_ = ::mkdtemp(pattern);
    // The subjectAltName holds the IP, so the address the client asks for matches the certificate.
    const auto made = run_process("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1",
                                              "-addext", "subjectAltName=IP:127.0.0.1", "-days", "1", "-keyout",
                                              (folder_ / "key.pem").string(), "-out", (folder_ / "cert.pem").string()});
    // If the certificate could not be made, ready_ stays false and the test's assertion fails.
    if (!made || !made->success()) return;
    port_ = testing::unused_port();
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The server's stdout goes into the pipe so its ACCEPT line can be read, and stdin comes from
    // /dev/null.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    const std::string accept = "127.0.0.1:" + std::to_string(port_);
    const std::string cert = (folder_ / "cert.pem").string(), key = (folder_ / "key.pem").string();
    const char* argv[] = {"openssl", "s_server", "-accept", accept.c_str(), "-cert", cert.c_str(),
                          "-key", key.c_str(), "-www", nullptr};
    const int spawned = ::posix_spawnp(&pid_, "openssl", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) pid_ = -1;
    // It prints "ACCEPT" once it listens.
    std::string printed;
    char buffer[256];
    pollfd fd{out[0], POLLIN, 0};
    // Reading stops once ACCEPT appears, when 10 s pass with no output, or when the pipe closes.
    while (pid_ > 0 && printed.find("ACCEPT") == std::string::npos && ::poll(&fd, 1, 10'000) > 0) {
      const auto got = ::read(out[0], buffer, sizeof buffer);
      if (got <= 0) break;
      printed.append(buffer, static_cast<std::size_t>(got));
    }
    ready_ = printed.find("ACCEPT") != std::string::npos;
    ::close(out[0]);
  }

  ~SelfSignedServer() {
    // pid_ stays -1 when spawning failed or never ran, so there is then no process to stop.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  bool ready() const { return ready_; }
  std::string base() const { return "https://127.0.0.1:" + std::to_string(port_); }

 private:
  fs::path folder_;
  pid_t pid_ = -1;
  std::uint16_t port_ = 0;
  bool ready_ = false;
};

TEST(HttpTls, PeerWithoutATrustedCertificateIsRefused) {
  SelfSignedServer server;
  ASSERT_TRUE(server.ready());
  const auto answer = send({.url = server.base() + "/"});
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error().kind, ErrorKind::ConnectionFailed);
  EXPECT_NE(answer.error().text().find("certificate"), std::string::npos) << answer.error().text();
}

}  // namespace
}  // namespace tessvane::platform::http
