#include "editor/same_origin.hpp"

#include "platform/url/url.hpp"

namespace tessvane::editor {

bool same_origin(std::string_view a, std::string_view b) {
  namespace url = platform::url;
  const auto first = url::parse(a);
  if (!first) return false;
  const auto second = url::parse(b);
  if (!second) return false;
  if (first->scheme != second->scheme) return false;
  if (first->host != second->host) return false;
  // An absent port stands for the scheme's default; schemes without a known
  // default compare as "no port".
  const auto effective_port = [](const url::Url& u) {
    return u.port ? u.port : url::default_port(u.scheme);
  };
  return effective_port(*first) == effective_port(*second);
}

}  // namespace tessvane::editor
