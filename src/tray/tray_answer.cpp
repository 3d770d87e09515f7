/*
 * Turns one tray API JSON answer into the entries the menu-bar item shows. The small helpers read
 * members leniently: a member that is missing or of another type gives null, an empty string or
 * zero, so no answer shape throws. read_tray_answer works in three passes. It first indexes the
 * "boards" array by slug in the answer's order. It then keeps the listeners whose session host is
 * this machine, adding project entries and one entry per board with counters from the "work" and
 * "questions" tables. Last, it fills the recent list from indexed boards not already listened to.
 */
#include "tray/tray_answer.hpp"

#include <algorithm>
#include <map>
#include <set>

#include "tray/host_name.hpp"

namespace tessvane::tray {
namespace {

using nlohmann::json;

const json* member(const json& value, const char* name) {
  if (!value.is_object()) return nullptr;
  const auto it = value.find(name);
  return it == value.end() ? nullptr : &*it;
}

const json* array_member(const json& value, const char* name) {
  const json* found = member(value, name);
  return found && found->is_array() ? found : nullptr;
}

std::string string_member(const json& value, const char* name) {
  const json* found = member(value, name);
  return found && found->is_string() ? found->get<std::string>() : std::string();
}

// Only a non-negative integer without fraction or exponent counts; its low 32
// bits are the count.
std::uint32_t counter(const json& root, const char* table, const std::string& slug, const char* name) {
  const json* by_slug = member(root, table);
  const json* counters = by_slug ? member(*by_slug, slug.c_str()) : nullptr;
  const json* value = counters ? member(*counters, name) : nullptr;
  if (!value || !value->is_number_unsigned()) return 0;
  return static_cast<std::uint32_t>(value->get<std::uint64_t>());
}

struct Board {
  std::string title;
  std::string url;
};

// Cuts at the last colon, so "mac.local:4" gives "mac.local"; a session with no colon is kept
// whole.
std::string host_part(const std::string& session) {
  const auto colon = session.rfind(':');
  return colon == std::string::npos ? session : session.substr(0, colon);
}

}  // namespace

TrayEntries read_tray_answer(const json& answer, const std::string& base, const std::string& local) {
  std::map<std::string, Board> boards;
  std::vector<std::string> slugs;
  if (const json* list = array_member(answer, "boards")) {
    for (const auto& element : *list) {
      const json* slug = member(element, "slug");
      if (!slug || !slug->is_string()) continue;
      const auto& key = slug->get_ref<const std::string&>();
      std::string title = string_member(element, "title");
      // An empty or missing title falls back to the slug; a repeated slug overwrites the earlier
      // board in the map.
      boards[key] = Board{title.empty() ? key : std::move(title), string_member(element, "url")};
      slugs.push_back(key);
    }
  }

  TrayEntries entries;
  std::set<std::string> listened_boards;
  if (const json* list = array_member(answer, "listeners")) {
    for (const auto& listener : *list) {
      // Listeners whose session host, once normalised, is another machine's are not shown here.
      if (normalize_host(host_part(string_member(listener, "session"))) != local) continue;
      const json* kind = member(listener, "scopeKind");
      if (!kind || !kind->is_string()) continue;
      const std::string scope = string_member(listener, "scope");
      if (*kind == "project") {
        const std::string branch = string_member(listener, "branch");
        // Project entries point at the base and keep zero counters; scope "api" with branch "main"
        // reads "api · main", without a branch "api (project)".
        entries.listening.push_back(
            {branch.empty() ? scope + " (project)" : scope + " \u00b7 " + branch, base});
      } else if (*kind == "board") {
        // insert reports false for a scope already seen, so each board is listed once however many
        // listeners name it.
        if (scope.empty() || !listened_boards.insert(scope).second) continue;
        TrayEntry entry;
        if (const auto board = boards.find(scope); board != boards.end()) {
          entry.title = board->second.title;
          entry.url = board->second.url;
        } else {
          entry.title = scope;
          entry.url = base + "/boards/" + scope;
        }
        entry.work = counter(answer, "work", scope, "open");
        entry.review = counter(answer, "work", scope, "inReview");
        entry.questions = counter(answer, "questions", scope, "open");
        entry.staged = counter(answer, "questions", scope, "staged");
        entries.listening.push_back(std::move(entry));
      }
    }
  }

  for (const auto& slug : slugs) {
    if (entries.recent.size() == recent_limit) break;
    // Cannot throw: every slug pushed in the first pass was also stored in the map.
    const Board& board = boards.at(slug);
    // Boards are matched to listening entries by url, not by slug.
    const bool listened = std::ranges::any_of(
        entries.listening, [&](const TrayEntry& entry) { return entry.url == board.url; });
    if (!listened) entries.recent.push_back({board.title, board.url});
  }
  return entries;
}

}  // namespace tessvane::tray
