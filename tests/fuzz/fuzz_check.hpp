#pragma once
#include <cstdio>
#include <cstdlib>
#include <string_view>

// A broken invariant is a finding: it is printed with the texts involved and
// ends the run, so that libFuzzer keeps the input as a crash.
inline void fuzz_check(bool holds, const char* what, std::string_view a = {},
                       std::string_view b = {}) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n  [%.*s]\n  [%.*s]\n", what,
               static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data());
  std::abort();
}
