#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/json_document.hpp"
#include "platform/text.hpp"
#include "tests/fuzz/fuzz_check.hpp"
#include "tray/tray_answer.hpp"
#include "tray/tray_state.hpp"

// A tray API answer's body as the tray poll reads it: decoded with invalid bytes
// replaced, parsed as one document within the depth limit, read leniently, then sent
// to the helper.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace tray = tessvane::tray;
  const std::string body =
      tessvane::platform::utf8_lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  const auto value = tessvane::platform::parse_json_document(body);
  if (!value) return 0;

  const std::string base = "https://tessvane.app";
  const auto entries = tray::read_tray_answer(*value, base, "myhost");
  fuzz_check(entries.recent.size() <= tray::recent_limit, "too many recent boards", body);
  for (const auto& entry : entries.recent) {
    for (const auto& listened : entries.listening)
      fuzz_check(listened.url != entry.url, "a listened board is also recent", body, entry.url);
  }

  const std::string line = tray::tray_state_line(tray::Connection::Ok, entries.listening, entries.recent, true);
  fuzz_check(line.ends_with('\n') && line.find('\n') == line.size() - 1, "state line is not one line", body, line);
  const auto state = nlohmann::json::parse(line, nullptr, false);
  fuzz_check(state.is_object(), "state line is not a JSON object", body, line);
  (void)tray::badge_total(entries.listening);
  return 0;
}
