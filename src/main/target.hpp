#pragma once
#include <string>

#include "main/pending.hpp"

namespace tessvane::shell {

struct TargetInfo {
  std::string base;
  std::string target;
};

std::string serialize_target_info(TargetInfo info);

// The base address, and the address to open first: the pending one, taken, else the base.
TargetInfo target(Pending& pending);

}  // namespace tessvane::shell
