#include "platform/extended_attributes.hpp"

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <functional>

namespace tessvane::platform {
namespace {

bool unsupported(int error) { return error == ENOTSUP || error == ENOSYS; }

// Reads a text whose size may change between asking for it and reading it.
// Nothing on an error, with errno set.
std::optional<std::string> sized_read(const std::function<ssize_t(char*, std::size_t)>& read) {
  for (;;) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return std::nullopt;
    std::string text(static_cast<std::size_t>(size), '\0');
    const ssize_t got = read(text.data(), text.size());
    if (got >= 0) {
      text.resize(static_cast<std::size_t>(got));
      return text;
    }
    if (errno != ERANGE) return std::nullopt;
  }
}

// The names in a list as the kernel gives it: each ends with a NUL byte.
std::vector<std::string> split_names(const std::string& list) {
  std::vector<std::string> names;
  for (std::size_t start = 0; start < list.size();) {
    const std::size_t end = list.find('\0', start);
    names.push_back(list.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return names;
}

}  // namespace

std::optional<std::vector<ExtendedAttribute>> read_extended_attributes(const std::string& path) {
  const auto list = sized_read([&](char* buffer, std::size_t size) { return ::llistxattr(path.c_str(), buffer, size); });
  if (!list) {
    if (unsupported(errno)) return std::vector<ExtendedAttribute>{};
    return std::nullopt;
  }
  std::vector<ExtendedAttribute> attributes;
  for (auto& name : split_names(*list)) {
    const auto value = sized_read(
        [&](char* buffer, std::size_t size) { return ::lgetxattr(path.c_str(), name.c_str(), buffer, size); });
    if (!value) {
      // Removed since the list was made: it is not the file's any more.
      if (errno == ENODATA) continue;
      return std::nullopt;
    }
    attributes.push_back({std::move(name), *value});
  }
  return attributes;
}

bool give_extended_attributes(int fd, const std::vector<ExtendedAttribute>& attributes) {
  const auto list = sized_read([&](char* buffer, std::size_t size) { return ::flistxattr(fd, buffer, size); });
  if (!list) return attributes.empty() && unsupported(errno);
  for (const auto& name : split_names(*list)) {
    const bool kept = std::ranges::any_of(attributes, [&](const ExtendedAttribute& a) { return a.name == name; });
    if (!kept && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA) return false;
  }
  return std::ranges::all_of(attributes, [&](const ExtendedAttribute& a) {
    return ::fsetxattr(fd, a.name.c_str(), a.value.data(), a.value.size(), 0) == 0;
  });
}

}  // namespace tessvane::platform
