#pragma once
#include <cstddef>
#include <expected>
#include <string>

namespace tessvane::platform {

// Settings and state files are a few bytes to a few kilobytes; anything beyond
// this is not one of them.
inline constexpr std::size_t small_file_cap = 1 << 20;

// The whole content of the regular file at `path`, at most `cap` bytes. A folder,
// a pipe, a device or any other entry that is not a regular file is refused
// without waiting on it (a pipe without writer included). Every failure is an
// error text; nothing throws.
std::expected<std::string, std::string> read_small_file(const std::string& path, std::size_t cap = small_file_cap);

// The same, and the content must be valid UTF-8.
std::expected<std::string, std::string> read_small_text_file(const std::string& path,
                                                             std::size_t cap = small_file_cap);

}  // namespace tessvane::platform
