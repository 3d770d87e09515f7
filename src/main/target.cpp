/*
 * Builds the base address and the address to open first, taking any pending deep link, and
 * serialises the pair as JSON with base before target.
 */
#include "main/target.hpp"

#include <nlohmann/json.hpp>

#include "main/base_url.hpp"

namespace tessvane::shell {

std::string serialize_target_info(TargetInfo info) {
  nlohmann::ordered_json json;
  json["base"] = std::move(info.base);
  json["target"] = std::move(info.target);
  // An indent of -1 keeps the JSON on one line; replace turns invalid UTF-8 into replacement
  // characters rather than throwing.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

TargetInfo target(Pending& pending) {
  std::string base = target_base_url();
  auto taken = pending.take();
  std::string first = taken ? std::move(*taken) : base;
  return {std::move(base), std::move(first)};
}

}  // namespace tessvane::shell
