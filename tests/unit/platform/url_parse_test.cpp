/*
 * Tests the URL parser: splitting the application's own scheme into parts, host lowering and
 * default ports for special schemes, relative references against a base, conversion of file URLs
 * to local paths, byte decoding before tab and newline removal, and IDNA host conversion.
 * Parameterised suites take a case struct through GetParam, and each instantiation supplies the
 * inputs and expected parts. domain_to_ascii is also tested directly with its strict flag on and
 * off.
 */
#include <gtest/gtest.h>

#include "platform/url/url.hpp"

namespace tessvane::platform::url {
namespace {

// The forms of the application's own link scheme that the deep-link mapping
// takes apart: whether there is a host, an opaque path, an empty query.
struct LinkCase {
  // The whole link as given to parse.
  std::string_view input;
  // Absent when the link has no "//" authority.
  std::optional<std::string> host;
  // True for a link with no slash after the colon, whose rest is kept as one opaque path.
  bool opaque;
  std::string_view pathname;
  // Absent means no '?' at all; an empty string means a '?' with nothing after it.
  std::optional<std::string> query;
  // Absent means no '#'; empty means a bare '#'.
  std::optional<std::string> fragment;
};

// Runs SplitIntoTheirParts once for each LinkCase listed below.
class OwnSchemeLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(OwnSchemeLinks, SplitIntoTheirParts) {
  const auto& expected = GetParam();
  // Parsed with no base, so every case must be an absolute link.
  const auto url = parse(expected.input);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "tessvane");
  EXPECT_EQ(url->host, expected.host);
  EXPECT_EQ(url->has_opaque_path, expected.opaque);
  EXPECT_EQ(url->pathname(), expected.pathname);
  EXPECT_EQ(url->query, expected.query);
  EXPECT_EQ(url->fragment, expected.fragment);
  // A scheme without an origin of its own gives the opaque origin, serialised as "null".
  EXPECT_EQ(url->origin(), "null");
}

// Cases: "//" gives a host; no slash gives an opaque path; "tessvane:/" gives the path "/" and is
// not opaque. A trailing "?" or "#" yields empty rather than absent parts. An upper-case scheme is
// lowered, while the host of this non-special scheme keeps its case ("EDIT").
INSTANTIATE_TEST_SUITE_P(
    Cases, OwnSchemeLinks,
    testing::Values(
        LinkCase{"tessvane://boards/x?y=1#top", "boards", false, "/x", "y=1", "top"},
        LinkCase{"tessvane:boards/x", std::nullopt, true, "boards/x", std::nullopt, std::nullopt},
        LinkCase{"tessvane:/", std::nullopt, false, "/", std::nullopt, std::nullopt},
        LinkCase{"tessvane:", std::nullopt, true, "", std::nullopt, std::nullopt},
        LinkCase{"tessvane://boards?", "boards", false, "", "", std::nullopt},
        LinkCase{"TESSVANE://EDIT?path=/x", "EDIT", false, "", "path=/x", std::nullopt},
        LinkCase{"tessvane://edit?title=a%20b#", "edit", false, "", "title=a%20b", ""}));

// For https the host is lowered and :443 is dropped because it equals the default, so both href
// and origin come out without a port. The path keeps its case.
TEST(UrlParse, SpecialSchemesLowerTheHostAndDropTheDefaultPort) {
  const auto url = parse("HTTPS://Tessvane.APP:443/Boards");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://tessvane.app/Boards");
  EXPECT_EQ(url->port, std::nullopt);
  EXPECT_EQ(url->origin(), "https://tessvane.app");
  EXPECT_EQ(default_port("wss"), 443);
  EXPECT_EQ(default_port("file"), std::nullopt);
  EXPECT_EQ(default_port("tessvane"), std::nullopt);
}

// An empty string or a path with no scheme cannot parse on its own.
TEST(UrlParse, RelativeReferencesNeedABase) {
  EXPECT_FALSE(parse(""));
  EXPECT_FALSE(parse("/boards/x"));
  const auto base = parse("https://tessvane.app/boards/x");
  ASSERT_TRUE(base);
  // Against /boards/x the reference resolves from the folder /boards/; ".." climbs to "/", giving
  // /y with the query kept.
  const auto url = parse("../y?q", &*base);
  ASSERT_TRUE(url);
  EXPECT_EQ(url->href(), "https://tessvane.app/y?q");
}

// An absent path means to_file_path must refuse the URL.
struct FilePathCase {
  std::string_view input;
  std::optional<std::string> path;
};

class FilePaths : public testing::TestWithParam<FilePathCase> {};

// Every input parses as a URL, so only the conversion to a local path is under test.
TEST_P(FilePaths, ConvertOnlyLocalFileUrls) {
  const auto url = parse(GetParam().input);
  ASSERT_TRUE(url);
  const auto path = url->to_file_path();
  if (!GetParam().path) {
    // The message after << is built only when the check fails, which is exactly when path holds a
    // value.
    EXPECT_FALSE(path) << path->string();
  } else {
    ASSERT_TRUE(path);
    EXPECT_EQ(path->string(), *GetParam().path);
  }
}

// Percent-escapes decode to raw bytes, even ones that are not valid UTF-8, and dot segments
// collapse. "localhost" counts as local. A named server, an escaped NUL and a non-file scheme are
// all refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, FilePaths,
    testing::Values(FilePathCase{"file:///home/u/a%20b.txt", "/home/u/a b.txt"},
                    FilePathCase{"file://localhost/a.txt", "/a.txt"},
                    FilePathCase{"file:///d%C3%A9j%C3%A0/", "/d\xC3\xA9j\xC3\xA0/"},
                    FilePathCase{"file:///raw%FF", "/raw\xFF"},
                    FilePathCase{"file:///a/../b", "/b"},
                    FilePathCase{"file://server/share/a.txt", std::nullopt},
                    FilePathCase{"file:///a%00b", std::nullopt},
                    FilePathCase{"https://tessvane.app/a.txt", std::nullopt}));

// The bytes are decoded as UTF-8 first and the tab is dropped afterwards, so the two bytes around
// it never join into one character.
TEST(UrlParse, DecodesBytesBeforeDroppingTabsAndNewlines) {
  // C3 09 9F is two broken sequences, not a sharp s with a tab inside it.
  const auto url = parse("http://h/\xC3\t\x9F");
  ASSERT_TRUE(url);
  // Each of the two broken sequences becomes one replacement character, percent-encoded.
  EXPECT_EQ(url->pathname(), "/%EF%BF%BD%EF%BF%BD");
}

// Hosts where libidn2 on its own decides otherwise than UTS #46 as the URL
// Standard sets it up: ASCII punctuation, hyphens and long labels next to
// deviation characters, joiners and symbols.
struct HostCase {
  std::string_view input;
  // Absent means the whole URL must fail to parse.
  std::optional<std::string_view> host;
};

// Runs ConvertAsUts46Does once for each HostCase below.
class IdnaHosts : public testing::TestWithParam<HostCase> {};

// The host is embedded in a full https URL, so the parser's own host handling is what is checked.
TEST_P(IdnaHosts, ConvertAsUts46Does) {
  const auto url = parse("https://" + std::string(GetParam().input) + "/");
  if (!GetParam().host) {
    // Streams href only when the check fails, that is, when url holds a value.
    EXPECT_FALSE(url) << url->href();
  } else {
    ASSERT_TRUE(url);
    EXPECT_EQ(url->hostname(), *GetParam().host);
  }
}

// The expected hosts are the ASCII forms UTS #46 gives; the last two cases must make parsing fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, IdnaHosts,
    testing::Values(HostCase{"a,\xC3\xBC", "xn--a,-yka"},
                    HostCase{"ac-.-\xC3\x9F,x", "ac-.xn---,x-5ka"},
                    HostCase{"f~a\xC3\x9Fnd", "xn--f~and-nqa"},
                    HostCase{"!\xE2\x80\xA0--\xC3\x9Fhttp", "xn--!--http-2va0213e"},
                    HostCase{"a-\xC3\x9F", "xn--a--hia"},
                    HostCase{"\xE0\xB7\x81\xE0\xB7\x8A\xE2\x80\x8D\xE0\xB6\xBB-",
                             "xn----tsfr0b101p"},
                    HostCase{"a\xE2\x80\x8D", std::nullopt},
                    HostCase{"\xD9\x86\xD8\xA7\xD9\x85\xD9\x87\xE2\x80\x8C\xD8\xA7\xDB\x8C" "a",
                             std::nullopt}));

// In strict mode an underscore, an empty label or a 64-character label (one over the 63 a DNS
// label allows) is refused. Without strict mode the same underscore and long label pass unchanged.
// Case is lowered and a trailing dot kept either way.
TEST(DomainToAscii, StrictModeAppliesStd3RulesAndDnsLengths) {
  EXPECT_EQ(domain_to_ascii("B\xC3\xBC" "cher.de", true), "xn--bcher-kva.de");
  EXPECT_EQ(domain_to_ascii("Example.COM.", true), "example.com.");
  EXPECT_EQ(domain_to_ascii("a_b.com", false), "a_b.com");
  EXPECT_FALSE(domain_to_ascii("a_b.com", true));
  EXPECT_FALSE(domain_to_ascii("a..com", true));
  EXPECT_FALSE(domain_to_ascii(std::string(64, 'a') + ".com", true));
  EXPECT_EQ(domain_to_ascii(std::string(64, 'a') + ".com", false), std::string(64, 'a') + ".com");
}

}  // namespace
}  // namespace tessvane::platform::url
