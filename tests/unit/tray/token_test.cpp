/*
 * Tests the order resolve_token follows. It tries TESSVANE_TOKEN first, then a keychain tool named
 * security found on PATH, then the server's token in config.json, and last the token file. The
 * fixture builds a temporary root holding a home, a bin folder with only the fake security script,
 * a keychain file that the fake answers from, and a log of the accounts it was asked for.
 * Environment variables can override the script's exit code, its output or a signal it dies by.
 * asked() reads the log back after each lookup.
 */
#include "tray/token.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/unit/support/scoped_env.hpp"

namespace tessvane::tray {
namespace {

namespace fs = std::filesystem;

// A temporary home folder and a search path that holds only the fake keychain
// tool (or nothing), driven through its environment variables.
class TokenLookup : public ::testing::Test {
 protected:
  TokenLookup() {
    char pattern[] = "/tmp/tessvane-token-XXXXXX";
    root_ = ::mkdtemp(pattern);
    fs::create_directories(root_ / "home/.config/tessvane");
    fs::create_directories(root_ / "bin");
    fs::copy_file(fs::path(TESSVANE_FIXTURES) / "fake-security/security", root_ / "bin/security");
    // PATH holds only bin, so no other security tool can be found. All three answer overrides are
    // cleared, so each test starts from the fake's default behaviour.
    env_.unset("TESSVANE_TOKEN")
        .set("TESSVANE_URL", "http://127.0.0.1:5000")
        .set("HOME", (root_ / "home").string())
        .set("PATH", (root_ / "bin").string())
        .set("FAKE_SECURITY_LOG", (root_ / "asked").string())
        .set("FAKE_SECURITY_TOKENS", (root_ / "keychain").string())
        .unset("FAKE_SECURITY_EXIT")
        .unset("FAKE_SECURITY_OUTPUT")
        .unset("FAKE_SECURITY_SIGNAL");
  }
  ~TokenLookup() override { fs::remove_all(root_); }

  void write(const fs::path& path, const std::string& content) { std::ofstream(path, std::ios::binary) << content; }
  void config(const std::string& content) { write(root_ / "home/.config/tessvane/config.json", content); }
  void token_file(const std::string& content) { write(root_ / "home/.config/tessvane/token", content); }
  void keychain(const std::string& lines) { write(root_ / "keychain", lines); }

  // The accounts the keychain tool was asked for, in order.
  std::vector<std::string> asked() {
    std::ifstream log(root_ / "asked");
    std::vector<std::string> accounts;
    // A missing log reads as no accounts asked.
    for (std::string line; std::getline(log, line);) accounts.push_back(line);
    return accounts;
  }

  fs::path root_;
  testing::ScopedEnv env_;
};

using Accounts = std::vector<std::string>;

TEST_F(TokenLookup, EnvironmentComesFirstAndIsTrimmed) {
  // The environment token is trimmed of spaces, tabs and newlines, and it ends the lookup before
  // the keychain is asked.
  env_.set("TESSVANE_TOKEN", " \t env-token \n");
  keychain("http://127.0.0.1:5000\tkeychain-token\n");
  EXPECT_EQ(resolve_token(), "env-token");
  EXPECT_TRUE(asked().empty());
}

TEST_F(TokenLookup, BlankOrInvalidEnvironmentGoesOnToTheKeychain) {
  keychain("http://127.0.0.1:5000\t  keychain-token  \n");
  // Blank, empty and non-UTF-8 values all fall through. Each of the three lookups asks the
  // keychain once for the base address, and that keychain value is trimmed too.
  for (const char* value : {"   ", "", "\xff\xfe"}) {
    env_.set("TESSVANE_TOKEN", value);
    EXPECT_EQ(resolve_token(), "keychain-token");
  }
  EXPECT_EQ(asked(), Accounts(3, "http://127.0.0.1:5000"));
}

TEST_F(TokenLookup, KeychainAccountIsTheLowerCasedBaseAddress) {
  // The account is the base address lower-cased, non-ASCII letters included, with its trailing
  // slashes dropped. The same form is the key into the config's servers. With no keychain entry
  // here, the lookup goes on to the config.
  env_.set("TESSVANE_URL", "HTTP://ÉCOLE.Test:5000//");
  config(R"({"servers":{"http://école.test:5000":{"token":"from-config"}}})");
  EXPECT_EQ(resolve_token(), "from-config");
  EXPECT_EQ(asked(), Accounts{"http://école.test:5000"});
}

TEST_F(TokenLookup, PublicBaseAddressAlsoTriesTheMeshAddress) {
  // With TESSVANE_URL unset, the base is the public address. When the keychain has nothing for it,
  // the mesh address is asked next.
  env_.unset("TESSVANE_URL");
  keychain("https://tessvane.internal\tmesh-token\n");
  EXPECT_EQ(resolve_token(), "mesh-token");
  EXPECT_EQ(asked(), (Accounts{"https://tessvane.app", "https://tessvane.internal"}));

  // An empty keychain file leaves both accounts missing, so the config's entry under the mesh
  // address is used, trimmed.
  keychain("");
  config(R"({"servers":{"https://tessvane.internal":{"token":" mesh-config "}}})");
  EXPECT_EQ(resolve_token(), "mesh-config");
}

TEST_F(TokenLookup, KeychainAnswers) {
  struct Case {
    const char* name;
    const char* exit_code;  // nullptr: the default, 44
    const char* output;
    const char* signal;
    std::optional<std::string> expected;
  };
  // The configuration files would give "from-file"; only a keychain answer of
  // "item missing" or an empty success lets the lookup reach them.
  const Case cases[] = {
      {"success", "0", " \nkc-token\n", nullptr, "kc-token"},
      {"blank success", "0", " \n\t", nullptr, "from-file"},
      {"invalid UTF-8 replaced", "0", "a\xff", nullptr, "a\xEF\xBF\xBD"},
      {"item missing", nullptr, nullptr, nullptr, "from-file"},
      {"other exit code", "1", nullptr, nullptr, std::nullopt},
      {"killed by a signal", nullptr, nullptr, "KILL", std::nullopt},
  };
  // This file is the fallback. A keychain answer of item missing or a blank success reaches it;
  // any other exit code or a signal gives no token at all.
  token_file("from-file\n");
  for (const auto& c : cases) {
    // Each case sets or clears all three overrides, so nothing carries over from the case before
    // it.
    c.exit_code ? env_.set("FAKE_SECURITY_EXIT", c.exit_code) : env_.unset("FAKE_SECURITY_EXIT");
    c.output ? env_.set("FAKE_SECURITY_OUTPUT", c.output) : env_.unset("FAKE_SECURITY_OUTPUT");
    c.signal ? env_.set("FAKE_SECURITY_SIGNAL", c.signal) : env_.unset("FAKE_SECURITY_SIGNAL");
    EXPECT_EQ(resolve_token(), c.expected) << c.name;
  }
}

TEST_F(TokenLookup, OtherKeychainExitStopsBeforeTheSecondServer) {
  env_.unset("TESSVANE_URL");
  // An unexpected exit code ends the whole lookup. The mesh address is never asked, and the config
  // token for the public address is not used.
  env_.set("FAKE_SECURITY_EXIT", "1");
  config(R"({"servers":{"https://tessvane.app":{"token":"from-config"}}})");
  EXPECT_EQ(resolve_token(), std::nullopt);
  EXPECT_EQ(asked(), Accounts{"https://tessvane.app"});
}

TEST_F(TokenLookup, KeychainToolThatCannotStartIsSkipped) {
  // A missing tool, and below it a script without the execute bit, are both passed over as if the
  // keychain had nothing, so the token file is reached.
  fs::remove(root_ / "bin/security");
  token_file("from-file");
  EXPECT_EQ(resolve_token(), "from-file");

  write(root_ / "bin/security", "#!/bin/bash\necho never\n");  // not executable
  EXPECT_EQ(resolve_token(), "from-file");
}

TEST_F(TokenLookup, ConfigurationFiles) {
  struct Case {
    const char* name;
    std::optional<std::string> config;
    std::optional<std::string> token;
    std::optional<std::string> expected;
  };
  // A config that reads as a JSON object but has no usable token for this server ends the lookup
  // with nothing, even though a token file exists. A config that is not JSON, not UTF-8 or starts
  // with a byte-order mark counts as missing, so the token file is read. A blank or non-UTF-8
  // token file gives nothing.
  const Case cases[] = {
      {"nothing", std::nullopt, std::nullopt, std::nullopt},
      {"config token", R"({"servers":{"http://127.0.0.1:5000":{"token":"\tc-token "}}})", "file", "c-token"},
      {"config without a token for the server", R"({"servers":{"http://other":{"token":"x"}}})", "file",
       std::nullopt},
      {"config not an object", R"([1,2])", "file", std::nullopt},
      {"token as a number", R"({"servers":{"http://127.0.0.1:5000":{"token":5}}})", "file", std::nullopt},
      {"token blank", R"({"servers":{"http://127.0.0.1:5000":{"token":"  "}}})", "file", std::nullopt},
      {"config not JSON", "{servers:", " file-token \n", "file-token"},
      {"config not UTF-8", "{\"servers\":{\"\xff\":1}}", "file-token", "file-token"},
      {"config behind a byte-order mark", "\xEF\xBB\xBF{\"servers\":{\"http://127.0.0.1:5000\":{\"token\":\"c\"}}}",
       "file-token", "file-token"},
      {"config missing", std::nullopt, "file-token", "file-token"},
      {"token file blank", std::nullopt, " \n ", std::nullopt},
      {"token file not UTF-8", std::nullopt, "to\xffken", std::nullopt},
  };
  const fs::path folder = root_ / "home/.config/tessvane";
  for (const auto& c : cases) {
    // Both files are removed first so that each case sees only its own; fs::remove on a missing
    // file just returns false.
    fs::remove(folder / "config.json");
    fs::remove(folder / "token");
    if (c.config) config(*c.config);
    if (c.token) token_file(*c.token);
    EXPECT_EQ(resolve_token(), c.expected) << c.name;
  }
}

TEST_F(TokenLookup, WithoutHomeOnlyEnvironmentAndKeychainCount) {
  // Without HOME the files cannot be found, so only the environment and the keychain can supply a
  // token.
  env_.unset("HOME");
  EXPECT_EQ(resolve_token(), std::nullopt);
  keychain("http://127.0.0.1:5000\tkc-token\n");
  EXPECT_EQ(resolve_token(), "kc-token");
}

}  // namespace
}  // namespace tessvane::tray
