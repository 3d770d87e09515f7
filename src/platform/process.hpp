#pragma once
#include <expected>
#include <optional>
#include <string>
#include <vector>

namespace tessvane::platform {

struct ProcessOutput {
  std::string standard_output;  // raw bytes
  std::string standard_error;   // raw bytes
  bool exited = false;          // false: ended by a signal
  int exit_code = 0;            // when exited
  int signal = 0;               // when not exited
  bool success() const { return exited && exit_code == 0; }
};

// Runs `program` (looked up on PATH when it has no slash) with `arguments` in
// `working_folder` (none: the current folder), standard input from the null device,
// both output pipes drained together, and waits for it. The error is the errno of a
// failed start (program not found, folder not enterable, ...); EINVAL, before
// anything starts, when the program, an argument or the folder holds a NUL byte.
std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const std::optional<std::string>& working_folder = std::nullopt);

}  // namespace tessvane::platform
