#pragma once
#include <asio/awaitable.hpp>

#include <expected>
#include <string>

#include "framework/invoke.hpp"

namespace tessvane::framework {

// A command's task: the answer as a JSON text, or an error text.
using CommandTask = asio::awaitable<std::expected<std::string, std::string>>;

// Starts the task on the async runtime and returns at once; when it ends the call is
// resolved with the JSON, or rejected with the error text as a JSON string.
void respond_async(InvokeCall& call, CommandTask task);

// A text as a JSON string; invalid UTF-8 never stops an answer.
std::string json_string(const std::string& text);

}  // namespace tessvane::framework
