/*
 * Converts a plus-separated shortcut text into GTK's X11 accelerator string. The text is split on
 * "+", and every part but the last must be a modifier found in a case-insensitive table. The last
 * part is the key: it is renamed through a second table, lowered when it is a single capital
 * letter, or passed on as written.
 */
#include "framework/accelerator_text.hpp"

#include <array>
#include <utility>
#include <vector>

#include "platform/text.hpp"

namespace tessvane::framework {
namespace {

using platform::equals_ignore_ascii_case;

constexpr std::array<std::pair<std::string_view, std::string_view>, 13> modifiers{{
    {"Ctrl", "<Control>"},
    {"Control", "<Control>"},
    {"CmdOrCtrl", "<Control>"},
    {"CommandOrControl", "<Control>"},
    {"CmdOrControl", "<Control>"},
    {"CommandOrCtrl", "<Control>"},
    {"Alt", "<Alt>"},
    {"Option", "<Alt>"},
    {"Shift", "<Shift>"},
    {"Super", "<Super>"},
    {"Meta", "<Super>"},
    {"Cmd", "<Super>"},
    {"Command", "<Super>"},
}};

// Names whose X11 key name is spelt differently; every other key name is passed on.
constexpr std::array<std::pair<std::string_view, std::string_view>, 13> keys{{
    {"Space", "space"},
    {"Enter", "Return"},
    {"Return", "Return"},
    {"Tab", "Tab"},
    {"Esc", "Escape"},
    {"Escape", "Escape"},
    {"Backspace", "BackSpace"},
    {"Delete", "Delete"},
    {"Up", "Up"},
    {"Down", "Down"},
    {"PageUp", "Page_Up"},
    {"PageDown", "Page_Down"},
    {"Plus", "plus"},
}};

// Linear scan comparing names without regard to ASCII case, so "ctrl" and "CTRL" both find
// "<Control>"; null when nothing matches.
template <std::size_t N>
const std::string_view* lookup(const std::array<std::pair<std::string_view, std::string_view>, N>& table,
                               std::string_view name) {
  for (const auto& [from, to] : table)
    if (equals_ignore_ascii_case(from, name)) return &to;
  return nullptr;
}

// Always yields at least one part: "" gives one empty part and "Ctrl+" gives "Ctrl" and "", which
// x11_accelerator refuses, so a literal "+" key has to be written "Plus".
std::vector<std::string_view> split_on_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t plus; (plus = text.find('+', start)) != std::string_view::npos; start = plus + 1)
    parts.push_back(text.substr(start, plus - start));
  parts.push_back(text.substr(start));
  return parts;
}

}  // namespace

// For "CmdOrCtrl+Shift+W" the two modifiers give "<Control><Shift>" and W becomes "w", so the
// result is "<Control><Shift>w".
Result<std::string> x11_accelerator(std::string_view text) {
  const auto parts = split_on_plus(text);
  std::string accelerator;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (parts[i].empty()) return fail("empty part in shortcut");
    const auto* modifier = lookup(modifiers, parts[i]);
    if (!modifier) return fail("unknown modifier \"" + std::string(parts[i]) + "\"");
    accelerator += *modifier;
  }
  const std::string_view key = parts.back();
  if (key.empty()) return fail("a shortcut needs a key after its modifiers");
  // A lone modifier such as "Shift" is refused rather than taken as a key.
  if (lookup(modifiers, key)) return fail("a shortcut needs a key after its modifiers");
  if (const auto* named = lookup(keys, key)) {
    accelerator += *named;
  } else if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    // X11 names letter keys by their lower-case letter; the upper-case name would
    // mean the shifted keysym.
    accelerator += static_cast<char>(key[0] - 'A' + 'a');
  } else {
    // Anything else, such as "F5" or a lower-case "w", goes through unchanged.
    accelerator += key;
  }
  return accelerator;
}

}  // namespace tessvane::framework
