#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::framework {

// Answers one page call exactly once, from any thread. Values are JSON texts.
class Responder {
 public:
  virtual ~Responder() = default;
  virtual void resolve(std::string json) = 0;
  virtual void reject(std::string json) = 0;
};

using Bytes = std::vector<std::uint8_t>;

// A page's call of one of the program's own commands, as the dispatcher receives it.
// The window label is the framework's own knowledge of the sender, never the page's.
struct InvokeCall {
  std::string command;
  std::variant<nlohmann::json, Bytes> payload;
  std::string window_label;
  std::shared_ptr<Responder> responder;
};

// The framework's rejection for a name no handler knows.
std::string command_not_found_text(const std::string& command);

}  // namespace tessvane::framework
