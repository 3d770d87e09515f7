#pragma once
#include <cstddef>
#include <expected>
#include <string>
#include <string_view>

namespace tessvane::editor {

// The editor opens no file larger than this.
inline constexpr std::size_t editor_size_cap = 8 * 1024 * 1024;

// A file's content as text. Refused with an error text when the file cannot be
// read, is no regular file, is over the cap, looks binary (a NUL among its first
// 8,000 bytes) or is not valid UTF-8.
std::expected<std::string, std::string> read_file_blocking(const std::string& path);

inline constexpr const char* binary_file_text = "binary file";

// Whether content is taken for binary: a NUL among its first 8,000 bytes.
bool looks_binary(std::string_view content);

// "file is N MiB — over the 8 MiB editor cap" for a file of `size` bytes.
std::string editor_over_cap_text(std::size_t size);

// The `read_file` answer: one JSON string.
std::string read_file_response(const std::string& content);

}  // namespace tessvane::editor
