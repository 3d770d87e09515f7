/*
 * Parses a URL string into a Url, optionally against a base. parse first runs preprocess, then a
 * Parser walks the text one byte at a time: run calls step, which dispatches on state_ to one
 * method per State. A method that sets a new state and decrements p_ makes that state see the same
 * byte again. Several states collect text in the shared buffer_ and hand it over when a delimiter
 * arrives, and any method returning false ends the parse with nullopt.
 */
#include <cstddef>

#include "platform/text.hpp"
#include "platform/url/code_points.hpp"
#include "platform/url/host.hpp"
#include "platform/url/percent_encoding.hpp"
#include "platform/url/url.hpp"

// The URL Standard's basic URL parser, without state override (this program
// never edits a URL in place). The input is handled as UTF-8 bytes: every
// non-ASCII byte is percent-encoded on its own wherever a code point would be,
// which gives the same result as working on code points.

namespace tessvane::platform::url {
namespace {

enum class State {
  scheme_start,
  scheme,
  no_scheme,
  special_relative_or_authority,
  path_or_authority,
  relative,
  relative_slash,
  special_authority_slashes,
  special_authority_ignore_slashes,
  authority,
  host,
  port,
  file,
  file_slash,
  file_host,
  path_start,
  path,
  opaque_path,
  query,
  fragment,
};

// c() returns this past either end of the input; real bytes come back as 0 to 255, so it never
// matches one.
constexpr int eof = -1;

// Covers NUL through space; bytes of non-ASCII text are above 0x7F and are never stripped.
bool is_c0_or_space(char c) { return static_cast<unsigned char>(c) <= 0x20; }

// Bytes that are not UTF-8 become U+FFFD first, as a browser's decoder would
// have made them before the parser saw the text; then leading and trailing C0
// controls and spaces are dropped, and tabs and newlines anywhere.
std::string preprocess(std::string_view raw) {
  const std::string decoded = is_valid_utf8(raw) ? std::string(raw) : utf8_lossy(raw);
  std::string_view text = decoded;
  while (!text.empty() && is_c0_or_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_c0_or_space(text.back())) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (const char c : text)
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  return out;
}

// True for "C:" and "c|"; a '|' is rewritten to ':' once the letter is the first segment of a file
// path.
bool is_windows_drive_letter(std::string_view s) {
  return s.size() == 2 && is_ascii_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
  return is_windows_drive_letter(s) && s[1] == ':';
}

// "C:/x" and "C:" qualify, "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  const char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// Percent-encoded dots count case-insensitively, so "%2E%2e" is a double dot.
bool is_single_dot(std::string_view s) { return s == "." || ascii_lowercase(s) == "%2e"; }

bool is_double_dot(std::string_view s) {
  const std::string lower = ascii_lowercase(s);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

void shorten_path(Url& url) {
  if (url.scheme == "file" && url.path.size() == 1 &&
      is_normalized_windows_drive_letter(url.path[0]))
    return;
  if (!url.path.empty()) url.path.pop_back();
}

class Parser {
 public:
  Parser(std::string input, const Url* base) : in_(std::move(input)), base_(base) {}

  // After each step the pointer advances, and the loop stops once a step has run at the end. Each
  // state reached there therefore sees eof, and a state that steps back one lets the next state
  // see eof as well.
  std::optional<Url> run() {
    for (;; ++p_) {
      if (!step()) return std::nullopt;
      if (p_ >= static_cast<std::ptrdiff_t>(in_.size())) break;
    }
    return std::move(url_);
  }

 private:
  // p_ is -1 after a state steps back at the first byte; bytes are returned as unsigned so
  // non-ASCII ones are positive.
  int c() const {
    return p_ >= 0 && p_ < static_cast<std::ptrdiff_t>(in_.size())
               ? static_cast<unsigned char>(in_[p_])
               : eof;
  }
  // The text after the current byte; empty at or past the end.
  std::string_view remaining() const {
    const auto next = static_cast<std::size_t>(p_ + 1);
    return next <= in_.size() ? std::string_view(in_).substr(next) : std::string_view();
  }
  std::string_view from_pointer() const {
    return static_cast<std::size_t>(p_) <= in_.size() ? std::string_view(in_).substr(p_)
                                                      : std::string_view();
  }
  // Backslash acts as a slash only for special schemes.
  bool special_backslash() const { return url_.is_special() && c() == '\\'; }

  bool step() {
    switch (state_) {
      case State::scheme_start: return scheme_start();
      case State::scheme: return scheme();
      case State::no_scheme: return no_scheme();
      case State::special_relative_or_authority: return special_relative_or_authority();
      case State::path_or_authority: return path_or_authority();
      case State::relative: return relative();
      case State::relative_slash: return relative_slash();
      case State::special_authority_slashes: return special_authority_slashes();
      case State::special_authority_ignore_slashes: return special_authority_ignore_slashes();
      case State::authority: return authority();
      case State::host: return host();
      case State::port: return port();
      case State::file: return file();
      case State::file_slash: return file_slash();
      case State::file_host: return file_host();
      case State::path_start: return path_start();
      case State::path: return path();
      case State::opaque_path: return opaque_path();
      case State::query: return query();
      case State::fragment: return fragment();
    }
    // A State without a case fails the parse.
    return false;
  }

  // A first byte that is not a letter means there is no scheme; the same byte is read again in
  // no_scheme.
  bool scheme_start() {
    if (c() != eof && is_ascii_alpha(static_cast<char>(c()))) {
      buffer_ += to_ascii_lower(static_cast<char>(c()));
      state_ = State::scheme;
    } else {
      state_ = State::no_scheme;
      --p_;
    }
    return true;
  }

  bool scheme() {
    const int ch = c();
    if (ch != eof && (is_ascii_alphanumeric(static_cast<char>(ch)) || ch == '+' || ch == '-' ||
                      ch == '.')) {
      buffer_ += to_ascii_lower(static_cast<char>(ch));
      return true;
    }
    // A complete scheme chooses the next state. With a base of the same special scheme, "http:x"
    // may still resolve against it. A non-special scheme followed by "/" goes to path_or_authority
    // past that slash; otherwise, as in "mailto:x", the path is one opaque string.
    if (ch == ':') {
      url_.scheme = std::move(buffer_);
      buffer_.clear();
      if (url_.scheme == "file") {
        state_ = State::file;
      } else if (url_.is_special() && base_ && base_->scheme == url_.scheme) {
        state_ = State::special_relative_or_authority;
      } else if (url_.is_special()) {
        state_ = State::special_authority_slashes;
      } else if (remaining().starts_with('/')) {
        state_ = State::path_or_authority;
        ++p_;
      } else {
        url_.has_opaque_path = true;
        url_.path = {""};
        state_ = State::opaque_path;
      }
      return true;
    }
    // The text was no scheme after all, as in "a b:c" stopping at the space: the buffer is dropped
    // and p_ = -1 restarts at byte 0, since run adds one.
    buffer_.clear();
    state_ = State::no_scheme;
    p_ = -1;
    return true;
  }

  bool no_scheme() {
    // Without a base nothing relative can resolve. A base with an opaque path takes only a
    // fragment, so "#f" against "mailto:x" keeps the base's path and query.
    if (!base_ || (base_->has_opaque_path && c() != '#')) return false;
    if (base_->has_opaque_path && c() == '#') {
      url_.scheme = base_->scheme;
      url_.path = base_->path;
      url_.has_opaque_path = true;
      url_.query = base_->query;
      url_.fragment = "";
      state_ = State::fragment;
    } else {
      state_ = base_->scheme != "file" ? State::relative : State::file;
      --p_;
    }
    return true;
  }

  // "//" skips to the authority; any other byte is read again as a relative reference.
  bool special_relative_or_authority() {
    if (c() == '/' && remaining().starts_with('/')) {
      state_ = State::special_authority_ignore_slashes;
      ++p_;
    } else {
      state_ = State::relative;
      --p_;
    }
    return true;
  }

  bool path_or_authority() {
    if (c() == '/') {
      state_ = State::authority;
    } else {
      state_ = State::path;
      --p_;
    }
    return true;
  }

  void copy_authority_from_base() {
    url_.username = base_->username;
    url_.password = base_->password;
    url_.host = base_->host;
    url_.port = base_->port;
  }

  bool relative() {
    url_.scheme = base_->scheme;
    if (c() == '/' || special_backslash()) {
      state_ = State::relative_slash;
      return true;
    }
    copy_authority_from_base();
    url_.path = base_->path;
    url_.query = base_->query;
    if (c() == '?') {
      url_.query = "";
      state_ = State::query;
    } else if (c() == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    } else if (c() != eof) {
      url_.query.reset();
      shorten_path(url_);
      state_ = State::path;
      --p_;
    }
    return true;
  }

  // A second slash (or backslash, for special schemes) starts the authority; otherwise "/x" keeps
  // the base authority and starts an absolute path at the same byte.
  bool relative_slash() {
    if (url_.is_special() && (c() == '/' || c() == '\\')) {
      state_ = State::special_authority_ignore_slashes;
    } else if (c() == '/') {
      state_ = State::authority;
    } else {
      copy_authority_from_base();
      state_ = State::path;
      --p_;
    }
    return true;
  }

  bool special_authority_slashes() {
    state_ = State::special_authority_ignore_slashes;
    if (c() == '/' && remaining().starts_with('/'))
      ++p_;
    else
      --p_;
    return true;
  }

  bool special_authority_ignore_slashes() {
    if (c() != '/' && c() != '\\') {
      state_ = State::authority;
      --p_;
    }
    return true;
  }

  // Text before an '@' is userinfo, and its first ':' splits username from password. A later '@'
  // shows the earlier one belonged to the userinfo, so "%40" is put in front: "a@b@h" yields
  // username "a%40b" and host "h".
  bool authority() {
    const int ch = c();
    if (ch == '@') {
      if (at_sign_seen_) buffer_.insert(0, "%40");
      at_sign_seen_ = true;
      for (std::size_t i = 0; i < buffer_.size(); ++i) {
        if (buffer_[i] == ':' && !password_token_seen_) {
          password_token_seen_ = true;
          continue;
        }
        append_percent_encoded(password_token_seen_ ? url_.password : url_.username,
                               std::string_view(buffer_).substr(i, 1), EncodeSet::userinfo);
      }
      buffer_.clear();
    } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || special_backslash()) {
      if (at_sign_seen_ && buffer_.empty()) return false;
      p_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
      buffer_.clear();
      state_ = State::host;
    } else {
      buffer_ += static_cast<char>(ch);
    }
    return true;
  }

  bool host() {
    const int ch = c();
    // Brackets are tracked so the colons of "[::1]" stay in the host; a ':' outside them ends the
    // host, and an empty host before a port fails.
    if (ch == ':' && !inside_brackets_) {
      if (buffer_.empty()) return false;
      auto parsed = parse_host(buffer_, !url_.is_special());
      if (!parsed) return false;
      url_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::port;
    } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || special_backslash()) {
      --p_;
      if (url_.is_special() && buffer_.empty()) return false;
      auto parsed = parse_host(buffer_, !url_.is_special());
      if (!parsed) return false;
      url_.host = std::move(*parsed);
      buffer_.clear();
      state_ = State::path_start;
    } else {
      if (ch == '[') inside_brackets_ = true;
      if (ch == ']') inside_brackets_ = false;
      buffer_ += static_cast<char>(ch);
    }
    return true;
  }

  bool port() {
    const int ch = c();
    if (ch != eof && is_ascii_digit(static_cast<char>(ch))) {
      buffer_ += static_cast<char>(ch);
      return true;
    }
    if (ch == eof || ch == '/' || ch == '?' || ch == '#' || special_backslash()) {
      if (!buffer_.empty()) {
        unsigned long value = 0;
        for (const char d : buffer_) {
          value = value * 10 + static_cast<unsigned>(d - '0');
          if (value > 65535) return false;
        }
        const auto number = static_cast<std::uint16_t>(value);
        if (default_port(url_.scheme) == number)
          url_.port.reset();
        else
          url_.port = number;
        buffer_.clear();
      }
      state_ = State::path_start;
      --p_;
      return true;
    }
    return false;
  }

  bool file() {
    // File URLs always have a host, empty until set.
    url_.scheme = "file";
    url_.host = "";
    if (c() == '/' || c() == '\\') {
      state_ = State::file_slash;
    } else if (base_ && base_->scheme == "file") {
      url_.host = base_->host;
      url_.path = base_->path;
      url_.query = base_->query;
      if (c() == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (c() == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      } else if (c() != eof) {
        url_.query.reset();
        if (!starts_with_windows_drive_letter(from_pointer()))
          shorten_path(url_);
        else
          url_.path.clear();
        state_ = State::path;
        --p_;
      }
    } else {
      state_ = State::path;
      --p_;
    }
    return true;
  }

  bool file_slash() {
    if (c() == '/' || c() == '\\') {
      state_ = State::file_host;
      return true;
    }
    if (base_ && base_->scheme == "file") {
      url_.host = base_->host;
      if (!starts_with_windows_drive_letter(from_pointer()) && !base_->path.empty() &&
          is_normalized_windows_drive_letter(base_->path[0]))
        url_.path.push_back(base_->path[0]);
    }
    state_ = State::path;
    --p_;
    return true;
  }

  bool file_host() {
    const int ch = c();
    if (ch == eof || ch == '/' || ch == '\\' || ch == '?' || ch == '#') {
      --p_;
      if (is_windows_drive_letter(buffer_)) {
        // The drive letter stays in the buffer and becomes the first segment.
        state_ = State::path;
      } else if (buffer_.empty()) {
        url_.host = "";
        state_ = State::path_start;
      } else {
        auto parsed = parse_host(buffer_, false);
        if (!parsed) return false;
        if (*parsed == "localhost") parsed->clear();
        url_.host = std::move(*parsed);
        buffer_.clear();
        state_ = State::path_start;
      }
    } else {
      buffer_ += static_cast<char>(ch);
    }
    return true;
  }

  // For special schemes one leading slash or backslash is consumed here; a non-special URL with
  // nothing after the host keeps an empty path.
  bool path_start() {
    const int ch = c();
    if (url_.is_special()) {
      state_ = State::path;
      if (ch != '/' && ch != '\\') --p_;
    } else if (ch == '?') {
      url_.query = "";
      state_ = State::query;
    } else if (ch == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    } else if (ch != eof) {
      state_ = State::path;
      if (ch != '/') --p_;
    }
    return true;
  }

  bool path() {
    const int ch = c();
    const bool slash = ch == '/' || special_backslash();
    // At a segment end, ".." drops the last segment and "." adds nothing, but each adds an empty
    // segment when the path ends there. So "/a/b/../c" gives [a, c], and "/a/.." gives [""], which
    // is written as "/".
    if (ch == eof || slash || ch == '?' || ch == '#') {
      if (is_double_dot(buffer_)) {
        shorten_path(url_);
        if (!slash) url_.path.emplace_back();
      } else if (is_single_dot(buffer_) && !slash) {
        url_.path.emplace_back();
      } else if (!is_single_dot(buffer_)) {
        // The first segment of a file path written "C|" is stored as "C:".
        if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_))
          buffer_[1] = ':';
        url_.path.push_back(std::move(buffer_));
      }
      buffer_.clear();
      if (ch == '?') {
        url_.query = "";
        state_ = State::query;
      } else if (ch == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      }
    } else {
      // Each byte is encoded on its own with the path set.
      append_percent_encoded(buffer_, std::string_view(in_).substr(p_, 1), EncodeSet::path);
    }
    return true;
  }

  bool opaque_path() {
    const int ch = c();
    if (ch == '?') {
      url_.query = "";
      state_ = State::query;
    } else if (ch == '#') {
      url_.fragment = "";
      state_ = State::fragment;
    } else if (ch == ' ') {
      // A space just before the query or fragment is kept visible, so that the
      // serialisation does not end the path in a space.
      const auto rest = remaining();
      url_.path[0] += rest.starts_with('?') || rest.starts_with('#') ? "%20" : " ";
    } else if (ch != eof) {
      // Other bytes go into the single opaque segment, encoded only if they fall in the C0-control
      // set.
      append_percent_encoded(url_.path[0], std::string_view(in_).substr(p_, 1),
                             EncodeSet::c0_control);
    }
    return true;
  }

  // Query bytes are collected raw and encoded together at '#' or the end; special schemes use the
  // set that also encodes "'".
  bool query() {
    const int ch = c();
    if (ch == '#' || ch == eof) {
      append_percent_encoded(*url_.query, buffer_,
                             url_.is_special() ? EncodeSet::special_query : EncodeSet::query);
      buffer_.clear();
      if (ch == '#') {
        url_.fragment = "";
        state_ = State::fragment;
      }
    } else {
      buffer_ += static_cast<char>(ch);
    }
    return true;
  }

  bool fragment() {
    // Fragment bytes are encoded as they arrive, so nothing is left to do at the end.
    if (c() != eof)
      append_percent_encoded(*url_.fragment, std::string_view(in_).substr(p_, 1),
                             EncodeSet::fragment);
    return true;
  }

  // in_ is the preprocessed text; base_ may be null and is only read.
  std::string in_;
  const Url* base_;
  Url url_;
  State state_ = State::scheme_start;
  std::ptrdiff_t p_ = 0;
  // Holds the scheme, userinfo, host, port or segment text in progress. It is cleared once handed
  // on, except that a drive letter found by file_host is left for the path state.
  std::string buffer_;
  // at_sign_seen_ and password_token_seen_ serve authority(); inside_brackets_ serves host().
  bool at_sign_seen_ = false;
  bool inside_brackets_ = false;
  bool password_token_seen_ = false;
};

}  // namespace

// Each call uses a fresh Parser, so no state carries over between parses.
std::optional<Url> parse(std::string_view input, const Url* base) {
  return Parser(preprocess(input), base).run();
}

}  // namespace tessvane::platform::url
