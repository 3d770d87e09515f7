#pragma once
#include <string>

namespace tessvane::shell {

// The board service's address without trailing "/": TESSVANE_URL when it is set
// and valid UTF-8 (also when empty), else the public base URL. Read afresh at
// every call, so any thread may call it.
std::string target_base_url();

}  // namespace tessvane::shell
