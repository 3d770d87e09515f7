#pragma once
#include <string>
#include <vector>

namespace tessvane::shell {

// The board service's address without trailing "/": TESSVANE_URL when it is set
// and valid UTF-8 (also when empty), else the public base URL. Read afresh at
// every call, so any thread may call it.
std::string target_base_url();

// What start-up tells on standard error about the base address: the address in use,
// then a warning when TESSVANE_URL is set but is no absolute http or https address
// (a mistyped address looks like a service that is down otherwise).
std::vector<std::string> base_address_report();

}  // namespace tessvane::shell
