// Costs of the editor's command bodies over the work they cannot avoid: git's own
// run for the file lists, reading the file for the file read. The generated
// repositories are kept between runs under TESSVANE_BENCH_DIR (default: a folder in
// the system's temporary folder).

#include "editor/changed_files.hpp"
#include "editor/file_read.hpp"
#include "editor/repo_files.hpp"
#include "platform/process.hpp"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using tessvane::platform::run_process;

// The listing check in repo_files_body expects exactly this many paths, so the listing repository
// is built with the same count.
constexpr int listed_files = 100'000;
// Every committed file is rewritten after checkout, so changed_files must report exactly this many
// entries against HEAD.
constexpr int changed_count = 10'000;

// Both repositories and the big file live here, and their marker files let a later run reuse them
// instead of building them again.
fs::path bench_folder() {
  const char* chosen = std::getenv("TESSVANE_BENCH_DIR");
  return chosen ? fs::path(chosen) : fs::temp_directory_path() / "tessvane-editor-bench";
}

// Throws when run_process gives no result or reports no success, so a failed setup ends the
// program instead of timing a wrong repository.
void git(const fs::path& folder, const std::vector<std::string>& arguments) {
  auto run = run_process("git", arguments, folder.string());
  if (!run || !run->success()) throw std::runtime_error("git " + arguments.front() + " failed in " + folder.string());
}

// One commit holding `count` files that all share one blob, written through
// fast-import so that even 100,000 files take a moment only.
void make_repo(const fs::path& folder, int count) {
  // Clearing first means a repository left half built, without its bench-ready marker, is rebuilt
  // from nothing.
  fs::remove_all(folder);
  fs::create_directories(folder);
  git(folder, {"-c", "init.defaultBranch=main", "init", "-q"});
  // The stream sits inside .git, so it is neither listed nor rewritten as a changed file.
  const fs::path stream = folder / ".git" / "bench-stream";
  {
    std::ofstream out(stream, std::ios::binary);
    // Each data header counts the bytes that follow: "data 2" takes "a\n" as the single blob, and
    // "data 5" takes "files" as the commit message.
    out << "blob\nmark :1\ndata 2\na\n"
        << "commit refs/heads/main\ncommitter Bench <bench@example.invalid> 1700000000 +0000\ndata 5\nfiles\n";
    char line[96];
    for (int i = 0; i < count; ++i) {
      // Paths spread over 500 folders: i = 1234 gives "folder234/file 01234.txt", and 100,000
      // files put 200 in each folder.
      std::snprintf(line, sizeof line, "M 100644 :1 folder%03d/file %05d.txt\n", i % 500, i);
      out << line;
    }
  }
  // fast-import reads its commands from standard input, so a shell redirects the stream file into
  // it.
  const std::string command =
      "cd '" + folder.string() + "' && git fast-import --quiet < .git/bench-stream";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("fast-import failed");
}

const fs::path& listing_repo() {
  // Built once per process on first use; the marker is written last, so only a complete setup
  // counts as ready.
  static const fs::path folder = [] {
    const fs::path f = bench_folder() / "listing";
    if (!fs::exists(f / ".git" / "bench-ready")) {
      make_repo(f, listed_files);
      git(f, {"read-tree", "main"});  // an index of every file; the work tree may stay empty
      std::ofstream(f / ".git" / "bench-ready");
    }
    return f;
  }();
  return folder;
}

const fs::path& changed_repo() {
  static const fs::path folder = [] {
    const fs::path f = bench_folder() / "changed";
    if (!fs::exists(f / ".git" / "bench-ready")) {
      make_repo(f, changed_count);
      // The hard reset checks out every file, and the loop then overwrites each one outside .git,
      // so all of them differ from HEAD.
      git(f, {"reset", "-q", "--hard", "main"});
      for (const auto& entry : fs::recursive_directory_iterator(f)) {
        if (entry.is_regular_file() && entry.path().string().find("/.git/") == std::string::npos)
          std::ofstream(entry.path(), std::ios::trunc) << "changed\n";
      }
      std::ofstream(f / ".git" / "bench-ready");
    }
    return f;
  }();
  return folder;
}

const fs::path& big_file() {
  static const fs::path path = [] {
    const fs::path p = bench_folder() / "eight-mib.txt";
    // Rebuilt whenever its size differs from editor_size_cap, so the file always sits exactly at
    // the cap.
    if (!fs::exists(p) || fs::file_size(p) != tessvane::editor::editor_size_cap) {
      fs::create_directories(p.parent_path());
      // The é is two UTF-8 bytes, so the text is not plain ASCII.
      std::string line = "const caf\xC3\xA9 = \"text a code editor would open\"; // line\n";
      std::string content;
      while (content.size() + line.size() <= tessvane::editor::editor_size_cap) content += line;
      // Whole lines stop short of the cap; newlines fill the rest, so the size equals the cap
      // exactly.
      content.append(tessvane::editor::editor_size_cap - content.size(), '\n');
      std::ofstream(p, std::ios::binary) << content;
    }
    return p;
  }();
  return path;
}

// Times the listing together with its JSON answer; a wrong path count ends the benchmark with an
// error instead of timing bad output.
void repo_files_body(benchmark::State& state) {
  const std::string root = listing_repo().string();
  for (auto _ : state) {
    auto files = tessvane::editor::repo_files_blocking(root);
    if (!files || tessvane::editor::repo_file_paths(*files).size() != listed_files) {
      state.SkipWithError("unexpected listing");
      break;
    }
    benchmark::DoNotOptimize(tessvane::editor::repo_files_response(*files));
  }
}

// The baseline: the same git listing with the same arguments, its result left unused.
void repo_files_git_alone(benchmark::State& state) {
  const std::string root = listing_repo().string();
  for (auto _ : state)
    benchmark::DoNotOptimize(run_process("git", {"ls-files", "-z", "--cached", "--others", "--exclude-standard"}, root));
}

void changed_files_body(benchmark::State& state) {
  const std::string root = changed_repo().string();
  for (auto _ : state) {
    auto files = tessvane::editor::changed_files_blocking(root, "HEAD");
    if (!files || files->size() != changed_count) {
      state.SkipWithError("unexpected changes");
      break;
    }
    benchmark::DoNotOptimize(tessvane::editor::changed_files_response(*files));
  }
}

// The diff against HEAD with rename detection, plus the untracked listing, the two runs the ratio
// label names.
void changed_files_git_alone(benchmark::State& state) {
  const std::string root = changed_repo().string();
  for (auto _ : state) {
    benchmark::DoNotOptimize(run_process("git", {"diff", "--name-status", "-z", "-M", "HEAD"}, root));
    benchmark::DoNotOptimize(run_process("git", {"ls-files", "-z", "--others", "--exclude-standard"}, root));
  }
}

void read_file_body(benchmark::State& state) {
  const std::string path = big_file().string();
  for (auto _ : state) {
    auto content = tessvane::editor::read_file_blocking(path);
    if (!content) {
      state.SkipWithError("unexpected refusal");
      break;
    }
    benchmark::DoNotOptimize(tessvane::editor::read_file_response(*content));
  }
}

// The work of a read that is not the command's: open the file and read it to its end
// into a buffer that is not filled first, as the body's reader does.
void read_file_alone(benchmark::State& state) {
  const std::string path = big_file().string();
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string content;
    // Room is one byte past the cap, as the body's reader has. For the 8 MiB file, reads stop when
    // read returns 0, and the returned count trims the string to the cap.
    content.resize_and_overwrite(tessvane::editor::editor_size_cap + 1, [fd](char* data, std::size_t room) {
      std::size_t done = 0;
      while (done < room) {
        const ssize_t n = ::read(fd, data + done, room - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      return done;
    });
    ::close(fd);
    benchmark::DoNotOptimize(content);
  }
}

BENCHMARK(repo_files_body)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(repo_files_git_alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(changed_files_body)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(changed_files_git_alone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(read_file_body)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(read_file_alone)->Unit(benchmark::kMillisecond)->UseRealTime();

// Prints the usual table, then each body's time over its baseline's.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Tabular output is used when standard output is not a terminal.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      // Only iteration runs that had no error are kept, keyed by function name, with their real
      // time per iteration in the benchmark's unit.
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("repo_files, 100,000 files / git ls-files alone", "repo_files_body", "repo_files_git_alone");
    ratio("changed_files, 10,000 changes / its two git runs alone", "changed_files_body", "changed_files_git_alone");
    ratio("read_file of 8 MiB with its JSON answer / reading the file alone", "read_file_body", "read_file_alone");
  }

 private:
  void ratio(const char* label, const std::string& body, const std::string& baseline) {
    const auto b = times_.find(body), a = times_.find(baseline);
    // A ratio is printed only when both benchmarks ran without error and the baseline time is
    // positive.
    if (b == times_.end() || a == times_.end() || a->second <= 0) return;
    std::printf("ratio  %-68s %.2f\n", label, b->second / a->second);
  }
  std::map<std::string, double> times_;
};

}  // namespace

// The custom reporter prints the usual table and then the three ratios after every benchmark has
// run.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
}
