#pragma once
#include <expected>
#include <optional>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace tessvane::platform {

struct ProcessOutput {
  std::string standard_output;  // raw bytes
  std::string standard_error;   // raw bytes
  bool exited = false;          // false: ended by a signal
  int exit_code = 0;            // when exited
  int signal = 0;               // when not exited
  // The program wrote more than the output limit: it was ended, and the output
  // holds the limit's worth.
  bool output_over_limit = false;
  bool success() const { return exited && exit_code == 0; }
};

struct ProcessOptions {
  std::optional<std::string> working_folder;  // none: the current folder
  // Set for the program over this process's own environment.
  std::vector<std::pair<std::string, std::string>> environment;
  // Left out of the program's environment.
  std::vector<std::string> removed_environment;
  // The most of standard output that is kept; a program that writes more is ended
  // then, so that no more is ever held.
  std::optional<std::size_t> output_limit;
};

// Runs `program` (looked up on PATH when it has no slash) with `arguments`, standard
// input from the null device, both output pipes drained together, and waits for it.
// The error is the errno of a failed start (program not found, folder not
// enterable, ...); EINVAL, before anything starts, when the program, an argument,
// the folder or an environment entry holds a NUL byte.
std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const ProcessOptions& options);

// The same in `working_folder` (none: the current folder), with the process's own
// environment and the whole output.
std::expected<ProcessOutput, int> run_process(const std::string& program,
                                              const std::vector<std::string>& arguments,
                                              const std::optional<std::string>& working_folder = std::nullopt);

}  // namespace tessvane::platform
