#include "tray/token.hpp"

#include <cstdlib>
#include <vector>

#include "main/base_url.hpp"
#include "main/build_constants.hpp"
#include "platform/json_document.hpp"
#include "platform/lowercase.hpp"
#include "platform/process.hpp"
#include "platform/small_file.hpp"
#include "platform/text.hpp"

namespace tessvane::tray {
namespace {

// The exit code of `security` for an item that does not exist.
constexpr int keychain_item_missing = 44;

std::optional<std::string> non_empty_trimmed(std::string_view text) {
  const auto trimmed = platform::trim_unicode(text);
  if (trimmed.empty()) return std::nullopt;
  return std::string(trimmed);
}

// The keychain accounts and config.json keys to try, in order.
std::vector<std::string> server_list() {
  // The base address comes without trailing "/" already.
  std::vector<std::string> servers{platform::to_lowercase(shell::target_base_url())};
  if (servers.front() == shell::public_base_url) servers.emplace_back(shell::mesh_base_url);
  return servers;
}

// A token from the `servers` member, or nothing; the file is not consulted after.
std::optional<std::string> token_in_config(const nlohmann::json& root, const std::vector<std::string>& servers) {
  if (!root.is_object()) return std::nullopt;
  const auto all = root.find("servers");
  if (all == root.end() || !all->is_object()) return std::nullopt;
  for (const auto& server : servers) {
    const auto entry = all->find(server);
    if (entry == all->end() || !entry->is_object()) continue;
    const auto token = entry->find("token");
    if (token == entry->end() || !token->is_string()) continue;
    if (auto trimmed = non_empty_trimmed(token->get_ref<const std::string&>())) return trimmed;
  }
  return std::nullopt;
}

enum class KeychainAnswer { Found, TryNext, Stop };

KeychainAnswer ask_keychain(const std::string& server, std::optional<std::string>& token) {
  const auto run = platform::run_process(
      "security", {"find-generic-password", "-s", "tessvane", "-a", server, "-w"});
  if (!run) return KeychainAnswer::TryNext;
  if (run->success()) {
    token = non_empty_trimmed(platform::utf8_lossy(run->standard_output));
    return token ? KeychainAnswer::Found : KeychainAnswer::TryNext;
  }
  if (run->exited && run->exit_code == keychain_item_missing) return KeychainAnswer::TryNext;
  return KeychainAnswer::Stop;
}

}  // namespace

std::optional<std::string> resolve_token() {
  if (const char* value = std::getenv("TESSVANE_TOKEN"); value && platform::is_valid_utf8(value)) {
    if (auto token = non_empty_trimmed(value)) return token;
  }

  const auto servers = server_list();
  for (const auto& server : servers) {
    std::optional<std::string> token;
    switch (ask_keychain(server, token)) {
      case KeychainAnswer::Found: return token;
      case KeychainAnswer::Stop: return std::nullopt;
      case KeychainAnswer::TryNext: break;
    }
  }

  const char* home = std::getenv("HOME");
  if (!home || !platform::is_valid_utf8(home)) return std::nullopt;
  const std::string folder = std::string(home) + "/.config/tessvane/";

  // A config.json that cannot be read or is not JSON leaves the decision to the
  // token file; one that is JSON decides alone.
  if (const auto config = platform::read_small_text_file(folder + "config.json")) {
    if (const auto root = platform::parse_json_document(*config)) return token_in_config(*root, servers);
  }

  const auto file = platform::read_small_text_file(folder + "token");
  if (!file) return std::nullopt;
  return non_empty_trimmed(*file);
}

}  // namespace tessvane::tray
