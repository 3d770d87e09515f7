#pragma once
#include <expected>
#include <string>

namespace tessvane::framework {

// Every framework operation answers with a value or the framework's error text.
using Status = std::expected<void, std::string>;
template <class T>
using Result = std::expected<T, std::string>;

inline std::unexpected<std::string> fail(std::string text) { return std::unexpected(std::move(text)); }

}  // namespace tessvane::framework
