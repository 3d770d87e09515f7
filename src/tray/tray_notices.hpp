#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tray/tray_state.hpp"

namespace tessvane::tray {

// Per listening entry's url: its (questions, review) at the last "ok" poll.
using CountTable = std::map<std::string, std::pair<std::uint32_t, std::uint32_t>>;

struct Notice {
  std::string title;
  std::string body;
  bool operator==(const Notice&) const = default;
};

// One notice for each entry whose questions or cards back in review grew since
// the previous counts; a url the table lacks counts as 0 and 0.
std::vector<Notice> grown_notices(const CountTable& previous, const std::vector<TrayEntry>& listening);

// The counts to compare the next poll with; of entries sharing a url the later wins.
CountTable count_table(const std::vector<TrayEntry>& listening);

}  // namespace tessvane::tray
