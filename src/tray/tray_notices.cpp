/*
 * Compares this poll's listening counters with the counts kept from the previous poll and builds
 * one notice per entry whose questions or review grew. count_table makes the table that the next
 * comparison uses.
 */
#include "tray/tray_notices.hpp"

namespace tessvane::tray {

std::vector<Notice> grown_notices(const CountTable& previous, const std::vector<TrayEntry>& listening) {
  std::vector<Notice> notices;
  for (const auto& entry : listening) {
    std::uint32_t before_questions = 0;
    std::uint32_t before_review = 0;
    if (const auto it = previous.find(entry.url); it != previous.end())
      std::tie(before_questions, before_review) = it->second;
    if (entry.questions <= before_questions && entry.review <= before_review) continue;

    // Each difference is guarded, so a count that shrank gives 0 instead of wrapping round.
    const std::uint32_t new_questions = entry.questions > before_questions ? entry.questions - before_questions : 0;
    const std::uint32_t new_review = entry.review > before_review ? entry.review - before_review : 0;
    std::string body;
    if (new_questions > 0)
      body = std::to_string(new_questions) + " new question" + (new_questions == 1 ? "" : "s");
    if (new_review > 0) {
      if (!body.empty()) body += " \u00b7 ";
      body += std::to_string(new_review) + " back in review";
    }
    notices.push_back({entry.title, std::move(body)});
  }
  return notices;
}

CountTable count_table(const std::vector<TrayEntry>& listening) {
  CountTable table;
  for (const auto& entry : listening) table[entry.url] = {entry.questions, entry.review};
  return table;
}

}  // namespace tessvane::tray
