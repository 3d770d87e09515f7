// repo_files over its floor: the command's body (git's run, its output captured and
// checked, the JSON answer written) against git itself with the same arguments, its
// output read to the end and dropped. The two alternate run by run, each in both
// orders, after one warm-up of each. Prints every run in milliseconds, the medians
// with min-max and their ratio, for the time that passed and for the processor time
// both processes took (this one's and git's), which a busy machine disturbs less.
// Usage: bench_repo_files ROOT RUNS PATHS (PATHS: how many paths the listing must
// hold; a run that lists another number fails).
#include "editor/repo_files.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

const std::vector<std::string> listing_arguments = {"git", "ls-files", "-z", "--cached", "--others",
                                                    "--exclude-standard"};

struct Sample {
  double wall_ms = 0;
  double cpu_ms = 0;
};

double cpu_ms_so_far() {
  double total = 0;
  for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
    rusage usage{};
    ::getrusage(who, &usage);
    total += (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  }
  return total;
}

// The clocks at the start of a run; `since` gives the run's sample.
struct Stopwatch {
  Clock::time_point wall = Clock::now();
  double cpu = cpu_ms_so_far();
  Sample since() const {
    return {std::chrono::duration<double, std::milli>(Clock::now() - wall).count(), cpu_ms_so_far() - cpu};
  }
};

// The answer's paths: the generated repository's paths hold no quotation mark, so
// each path is two of them.
std::size_t answered_paths(const std::string& answer) {
  return static_cast<std::size_t>(std::count(answer.begin(), answer.end(), '"')) / 2;
}

Sample body_run(const std::string& root, std::size_t paths) {
  const Stopwatch start;
  const auto files = tessvane::editor::repo_files_blocking(root);
  if (!files) {
    std::fprintf(stderr, "repo_files failed: %s\n", files.error().c_str());
    std::exit(2);
  }
  const std::string answer = tessvane::editor::repo_files_response(*files);
  const Sample elapsed = start.since();
  if (answered_paths(answer) != paths) {
    std::fprintf(stderr, "repo_files answered %zu paths, not %zu\n", answered_paths(answer), paths);
    std::exit(2);
  }
  return elapsed;
}

Sample git_run(const std::string& root) {
  const Stopwatch start;
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) std::exit(2);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
  std::vector<char*> argv;
  for (const auto& argument : listing_arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, "git", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(fds[1]);
  if (spawned != 0) {
    std::fprintf(stderr, "git could not start\n");
    std::exit(2);
  }
  static char buffer[1 << 16];
  while (::read(fds[0], buffer, sizeof buffer) > 0) {
  }
  ::close(fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  const Sample elapsed = start.since();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "git ls-files failed\n");
    std::exit(2);
  }
  return elapsed;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char* label, const std::vector<double>& values) {
  std::printf("  %-36s median %7.1f ms (min-max %.1f-%.1f) runs:", label, median(values),
              *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()));
  for (const double value : values) std::printf(" %.1f", value);
  std::printf("\n");
}

void report_pair(const char* measure, const std::vector<Sample>& body, const std::vector<Sample>& git,
                 double Sample::*field) {
  std::vector<double> body_values, git_values;
  for (const auto& sample : body) body_values.push_back(sample.*field);
  for (const auto& sample : git) git_values.push_back(sample.*field);
  std::printf("%s\n", measure);
  report("repo_files (body and answer)", body_values);
  report("git ls-files (output read, dropped)", git_values);
  std::printf("  ratio of medians: %.2f\n", median(body_values) / median(git_values));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || std::atoi(argv[2]) <= 0 || std::atol(argv[3]) <= 0) {
    std::fprintf(stderr, "usage: bench_repo_files ROOT RUNS PATHS\n");
    return 2;
  }
  const std::string root = argv[1];
  const int runs = std::atoi(argv[2]);
  const auto paths = static_cast<std::size_t>(std::atol(argv[3]));

  body_run(root, paths);
  git_run(root);
  std::vector<Sample> body, git;
  for (int i = 0; i < runs; ++i) {
    if (i % 2) {
      git.push_back(git_run(root));
      body.push_back(body_run(root, paths));
    } else {
      body.push_back(body_run(root, paths));
      git.push_back(git_run(root));
    }
  }
  std::printf("repo_files over git ls-files, %zu paths, %d runs each\n", paths, runs);
  report_pair("time passed", body, git, &Sample::wall_ms);
  report_pair("processor time (this process and git)", body, git, &Sample::cpu_ms);
  return 0;
}
