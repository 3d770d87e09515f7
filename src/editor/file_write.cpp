#include "editor/file_write.hpp"

#include "editor/path_text.hpp"
#include "platform/extended_attributes.hpp"
#include "platform/io_error.hpp"
#include "platform/regular_file.hpp"
#include "platform/save_gate.hpp"
#include "platform/temporary_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

namespace tessvane::editor {
namespace {

constexpr int max_link_hops = 40;
constexpr const char* quitting_error = "the application is quitting; the file was not saved";

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Follows symbolic links at the last component, so that the replacement is made
// beside the file that is really written (and the link itself stays a link).
std::string resolve_links(std::string path) {
  for (int hop = 0; hop < max_link_hops; ++hop) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0 || static_cast<std::size_t>(n) >= target.size()) return path;
    target.resize(static_cast<std::size_t>(n));
    if (target.starts_with('/') || path.find('/') == std::string::npos) {
      path = std::move(target);
    } else {
      path = folder_of(path) + "/" + target;
    }
  }
  return path;
}

int write_all(int fd, const std::string& content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

bool lack_of_space(int error) { return error == ENOSPC || error == EDQUOT; }

// An error, with what became of the file that was there before.
std::string failure_text(std::string text, bool had_content, bool touched) {
  if (had_content) text += touched ? "; the file may now hold part of the new content" : "; the old content is intact";
  return text;
}

std::string failure_text(int error, bool had_content, bool touched) {
  return failure_text(platform::io_error_text(error), had_content, touched);
}

// Makes sure the file system holds the blocks for `size` bytes of this file before
// any byte of it is overwritten: reserved with fallocate where the file system can,
// otherwise compared with its free space.
int reserve_space(int fd, const struct stat& file, std::size_t size) {
  if (size == 0) return 0;
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(size)) == 0) return 0;
  if (errno != EOPNOTSUPP && errno != ENOSYS) return errno;
  struct statvfs disk {};
  if (::fstatvfs(fd, &disk) != 0) return 0;
  const auto unit = static_cast<std::uint64_t>(disk.f_frsize ? disk.f_frsize : disk.f_bsize);
  const std::uint64_t wanted = (size + unit - 1) / unit * unit;
  const std::uint64_t held = static_cast<std::uint64_t>(file.st_blocks) * 512;
  if (wanted > held && (wanted - held) / unit > disk.f_bavail) return ENOSPC;
  return 0;
}

// For files that cannot be replaced: the file itself is overwritten, but only once
// the space for the new content is certain, and shortened only after the new
// content is in, so that a lack of space leaves the old content whole. Only a
// regular file is written, and `name` is taken in `folder`.
std::expected<void, std::string> write_in_place(int folder, const std::string& name, const std::string& content) {
  bool created = false;
  auto opened = platform::open_regular_file(folder, name, O_WRONLY);
  struct stat file {};
  const bool missing = !opened && ::fstatat(folder, name.c_str(), &file, 0) != 0 && errno == ENOENT;
  if (missing) {
    opened = platform::OpenedFile{
        platform::UniqueFd(::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))};
    created = static_cast<bool>(opened->fd);
    if (!created) opened = std::unexpected(platform::io_error_text(errno));
  }
  if (!opened) {
    const bool had_content = ::fstatat(folder, name.c_str(), &file, 0) == 0 && S_ISREG(file.st_mode);
    return std::unexpected(failure_text(std::move(opened.error()), had_content, false));
  }
  const int fd = opened->fd.get();
  if (created && ::fstat(fd, &opened->info) != 0) opened->info = {};
  file = opened->info;
  const bool had_content = !created;
  const auto drop_created = [&] {
    if (created) ::unlinkat(folder, name.c_str(), 0);
  };

  int error = reserve_space(fd, file, content.size());
  if (error != 0) {
    // Blocks reserved beyond the end before the failure are given back.
    if (had_content) (void)::ftruncate(fd, file.st_size);
    opened->fd.reset();
    drop_created();
    return std::unexpected(failure_text(error, had_content, false));
  }
  error = write_all(fd, content);
  if (error == 0 && ::ftruncate(fd, static_cast<off_t>(content.size())) != 0) error = errno;
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(opened->fd.release()) != 0 && error == 0) error = errno;
  if (error != 0) {
    drop_created();
    return std::unexpected(failure_text(error, had_content, true));
  }
  return {};
}

// Gives the temporary file the old file's owner; false when it cannot have it.
bool take_owner(int fd, const struct stat& old) {
  struct stat now {};
  if (::fstat(fd, &now) != 0) return false;
  return (now.st_uid == old.st_uid && now.st_gid == old.st_gid) || ::fchown(fd, old.st_uid, old.st_gid) == 0;
}

// Gives the written temporary file the old file's permission bits and extended
// attributes (after the content: writing may clear set-id bits and capabilities),
// so that the replacement is the same file to everyone but for its content.
bool take_identity(int fd, const struct stat& old, const std::vector<platform::ExtendedAttribute>& attributes) {
  return ::fchmod(fd, old.st_mode & 07777) == 0 && platform::give_extended_attributes(fd, attributes);
}

}  // namespace

std::expected<void, std::string> write_file_blocking(const std::string& path, const std::string& content) {
  if (holds_nul(path)) return std::unexpected(nul_path_error);
  auto pass = platform::SaveGate::process().enter(path);
  if (!pass) return std::unexpected(quitting_error);
  const std::string target = resolve_links(path);
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  // A path that ends in "/" names a folder (or nothing): no file is written there.
  if (name.empty()) {
    struct stat info {};
    return std::unexpected(failure_text(::stat(target.c_str(), &info) != 0 ? errno : EISDIR, false, false));
  }
  // The temporary, the rename and every clean-up work in this one folder, so that a
  // folder renamed meanwhile is still the one written, and nothing is left in it.
  const platform::UniqueFd folder = platform::open_folder(folder_of(target));
  if (!folder) return std::unexpected(failure_text(errno, false, false));
  platform::remove_stale_temporaries(folder.get(), name);

  struct stat old {};
  const bool exists = ::fstatat(folder.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return write_in_place(folder.get(), name, content);
  // Only a regular file takes new content: writing to a pipe or a device could wait
  // for ever or act on it.
  if (exists && S_ISDIR(old.st_mode)) return std::unexpected(failure_text(EISDIR, false, false));
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
    return std::unexpected(platform::not_regular_file_text);
  // A replacement would break a hard link or override a file the user made
  // read-only; those are written in place (a link that is still one after every
  // hop fails there).
  if (exists && (!S_ISREG(old.st_mode) || old.st_nlink > 1 ||
                 ::faccessat(folder.get(), name.c_str(), W_OK, AT_EACCESS) != 0))
    return write_in_place(folder.get(), name, content);
  // Neither may it lose an attribute it cannot carry over.
  std::vector<platform::ExtendedAttribute> attributes;
  if (exists) {
    auto read = platform::read_extended_attributes(target);
    if (!read) return write_in_place(folder.get(), name, content);
    attributes = std::move(*read);
  }

  std::string temporary;
  platform::UniqueFd file = platform::create_temporary_in(folder.get(), name, temporary);
  if (!file) {
    const int error = errno;
    // Where the folder has no room even for an empty file, writing in place would
    // need the same room and could end half-way.
    if (lack_of_space(error)) return std::unexpected(failure_text(error, exists, false));
    return write_in_place(folder.get(), name, content);
  }
  pass->set_temporary(folder.get(), temporary);
  const auto give_up = [&] {
    file.reset();
    ::unlinkat(folder.get(), temporary.c_str(), 0);
    pass->clear_temporary();
  };
  if (exists && !take_owner(file.get(), old)) {
    give_up();
    return write_in_place(folder.get(), name, content);
  }

  int error = write_all(file.get(), content);
  if (error == 0 && exists && !take_identity(file.get(), old, attributes)) {
    give_up();
    return write_in_place(folder.get(), name, content);
  }
  if (error == 0 && ::fsync(file.get()) != 0) error = errno;
  if (::close(file.release()) != 0 && error == 0) error = errno;
  if (error == 0 && ::renameat(folder.get(), temporary.c_str(), folder.get(), name.c_str()) != 0) error = errno;
  if (error != 0) ::unlinkat(folder.get(), temporary.c_str(), 0);
  pass->clear_temporary();
  if (error != 0) return std::unexpected(failure_text(error, exists, false));
  return {};
}

std::string write_file_response() { return "null"; }

}  // namespace tessvane::editor
