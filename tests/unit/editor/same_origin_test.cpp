#include "editor/same_origin.hpp"

#include <gtest/gtest.h>

namespace tessvane::editor {
namespace {

struct OriginCase {
  std::string_view a;
  std::string_view b;
  bool same;
};

class SameOrigin : public testing::TestWithParam<OriginCase> {};

TEST_P(SameOrigin, ComparesSchemeHostAndPort) {
  const auto& c = GetParam();
  EXPECT_EQ(same_origin(c.a, c.b), c.same) << c.a << " vs " << c.b;
  EXPECT_EQ(same_origin(c.b, c.a), c.same) << c.b << " vs " << c.a;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SameOrigin,
    testing::Values(
        // Default ports, written or not.
        OriginCase{"https://tessvane.app/a", "https://tessvane.app:443/b?x#y", true},
        OriginCase{"http://tessvane.app", "http://tessvane.app:80/", true},
        OriginCase{"ws://h/", "ws://h:80/", true},
        OriginCase{"wss://h/", "wss://h:443/", true},
        OriginCase{"ftp://h/", "ftp://h:21/", true},
        OriginCase{"https://tessvane.app", "https://tessvane.app:8443", false},
        OriginCase{"https://h:8443/", "https://h:8444/", false},
        OriginCase{"https://h:80/", "http://h/", false},
        // Letter case: lowered for special schemes, kept for the host of others.
        OriginCase{"HTTPS://TessVane.APP/x", "https://tessvane.app/y", true},
        OriginCase{"FILE://Host/a", "file://host/b", true},
        OriginCase{"Tessvane://boards/x", "tessvane://boards/y", true},
        OriginCase{"tessvane://Boards/x", "tessvane://boards/x", false},
        OriginCase{"git://h/a", "git://h:9418/a", false},
        OriginCase{"http://tessvane.app/", "https://tessvane.app/", false},
        OriginCase{"https://b%C3%BCcher.de/", "https://xn--bcher-kva.de/", true},
        OriginCase{"http://127.0.0.1/", "http://0x7f.1/", true},
        OriginCase{"http://[::1]:8080/", "http://[0:0::1]:8080/x", true},
        // User information does not matter, also when it spells another origin.
        OriginCase{"https://user:secret@tessvane.app/", "https://tessvane.app/", true},
        OriginCase{"http://127.0.0.1:8080@127.0.0.2:8080/", "http://127.0.0.1:8080", false},
        OriginCase{"http://127.0.0.1@127.0.0.2/", "http://127.0.0.1/", false},
        OriginCase{"https://tessvane.app:443@evil.example/", "https://tessvane.app", false},
        OriginCase{"http://127.0.0.1:8080@127.0.0.1:9090/", "http://127.0.0.1:8080", false},
        // A backslash ends the host of a special URL: what follows is the path.
        OriginCase{"http://127.0.0.1:8080\\@127.0.0.2:8080/", "http://127.0.0.1:8080", true},
        // Hosts absent on both sides.
        OriginCase{"file:///etc/hosts", "file:///home/u/x.txt", true},
        OriginCase{"file://localhost/a", "file:///b", true},
        OriginCase{"tessvane:boards/x", "tessvane:other", true},
        OriginCase{"tessvane:boards/x", "tessvane://boards/x", false},
        OriginCase{"file://server/a", "file:///a", false},
        // Texts that are not absolute URLs.
        OriginCase{"", "", false},
        OriginCase{"/boards/x", "/boards/x", false},
        OriginCase{"https://tessvane.app", "boards", false},
        OriginCase{"https://", "https://", false},
        OriginCase{"http://a b/", "http://a b/", false}));

}  // namespace
}  // namespace tessvane::editor
