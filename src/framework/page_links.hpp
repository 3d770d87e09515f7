#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tessvane::framework {

// The same-origin files a page's markup loads as it starts: the href of each <link>
// and the src of each <script>, as asset keys ("/" + path). Addresses with a scheme or
// a host of their own are left out; so is anything in a comment. A reading ahead for
// the asset protocol, not an HTML parser: what it misses is only loaded later.
std::vector<std::string> page_links(std::string_view html);

}  // namespace tessvane::framework
