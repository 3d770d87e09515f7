/*
 * Maps an editor command's name to a coroutine task that does the work off the calling thread.
 * Each task first reads its text or integer arguments from the payload, in a fixed order, and
 * answers with the first rejection if one fails. Otherwise it moves the values into a job on the
 * blocking pool, awaits that job, and turns the result into the answer's JSON or an error text.
 * `flatten` handles bodies that can fail themselves, and `answer` handles bodies that cannot. A
 * failure of the job itself is marked with the prefix "task: ".
 */
#include "editor/editor_commands.hpp"

#include "editor/artifacts.hpp"
#include "editor/base_file.hpp"
#include "editor/changed_files.hpp"
#include "editor/file_read.hpp"
#include "editor/file_write.hpp"
#include "editor/folder_test.hpp"
#include "editor/projects.hpp"
#include "editor/repo_files.hpp"
#include "editor/repo_info.hpp"
#include "platform/async_runtime.hpp"

namespace tessvane::editor {
namespace {

using Answer = std::expected<std::string, std::string>;

// A job that failed (its body ended abnormally, or it was cancelled) is told apart
// from a body's own error text by the word in front of the runtime's text.
std::unexpected<std::string> job_failure(std::string runtime_text) {
  // For example, a runtime text "cancelled" reaches the page as "task: cancelled".
  return std::unexpected("task: " + std::move(runtime_text));
}

// A body's own value-or-error, inside the job's outcome, becomes one answer.
template <class T, class Respond>
Answer flatten(std::expected<std::expected<T, std::string>, std::string> outcome, Respond respond) {
  // There are three outcomes: the job failed (prefixed), the body returned its own error (passed
  // on unchanged), or the body produced a value, which goes to `respond`.
  if (!outcome) return job_failure(std::move(outcome.error()));
  if (!*outcome) return std::unexpected(std::move(outcome->error()));
  // A void body, such as the file write, has no value to hand on, so its responder takes no
  // argument; `write_file_response` gives "null".
  if constexpr (std::is_void_v<T>) {
    return respond();
  } else {
    return respond(**outcome);
  }
}

// Used for bodies that return a plain value and cannot fail on their own, such as listing projects
// or testing a folder; only a failure of the job becomes an error here.
template <class T, class Respond>
Answer answer(std::expected<T, std::string> outcome, Respond respond) {
  if (!outcome) return job_failure(std::move(outcome.error()));
  return respond(*outcome);
}

// A missing text becomes the JSON literal null; a present one becomes a quoted JSON string.
std::string optional_text_response(const std::optional<std::string>& text) {
  return text ? framework::json_string(*text) : "null";
}

// Relies on locals named `command` and `payload` in the enclosing coroutine, and ends the task at
// the first argument that fails, so later keys are not read.
#define READ_TEXT(var, key)                                   \
  auto var = read_text_argument(command, payload, key);       \
  if (!var) co_return std::unexpected(std::move(var.error()))

// Each job is built in a statement of its own, outside the co_await expression:
// g++ 12 relocates temporaries of a co_await expression bytewise, which breaks the
// texts the body captured.

framework::CommandTask list_projects(platform::BlockingPool& pool) {
  // Takes no arguments, so its payload is never read.
  auto job = platform::run_blocking(pool, [] { return list_projects_blocking(); });
  co_return answer(co_await std::move(job), list_projects_response);
}

framework::CommandTask repo_info(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(path, "path");
  // The text is moved into the job's capture, so the job owns it while the coroutine is suspended.
  auto job = platform::run_blocking(pool, [path = std::move(*path)] { return repo_info_blocking(path); });
  co_return flatten(co_await std::move(job), repo_info_response);
}

framework::CommandTask repo_files(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(root, "root");
  auto job = platform::run_blocking(pool, [root = std::move(*root)] { return repo_files_blocking(root); });
  co_return flatten(co_await std::move(job), repo_files_response);
}

framework::CommandTask changed_files(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(root, "root");
  READ_TEXT(base, "base");
  // A missing "base" is reported only when "root" was read successfully, because the macro returns
  // at the first failure.
  auto job = platform::run_blocking(pool, [root = std::move(*root), base = std::move(*base)] {
    return changed_files_blocking(root, base);
  });
  co_return flatten(co_await std::move(job), changed_files_response);
}

framework::CommandTask read_file(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(path, "path");
  auto job = platform::run_blocking(pool, [path = std::move(*path)] { return read_file_blocking(path); });
  co_return flatten(co_await std::move(job), read_file_response);
}

framework::CommandTask read_base_file(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(root, "root");
  READ_TEXT(rel, "rel");
  READ_TEXT(base, "base");
  auto job = platform::run_blocking(
      pool, [root = std::move(*root), rel = std::move(*rel), base = std::move(*base)] {
        return read_base_file_blocking(root, rel, base);
      });
  co_return flatten(co_await std::move(job), read_base_file_response);
}

framework::CommandTask write_file(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(path, "path");
  READ_TEXT(content, "content");
  auto job = platform::run_blocking(pool, [path = std::move(*path), content = std::move(*content)] {
    return write_file_blocking(path, content);
  });
  co_return flatten(co_await std::move(job), write_file_response);
}

framework::CommandTask is_dir(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(path, "path");
  auto job = platform::run_blocking(pool, [path = std::move(*path)] { return is_dir_blocking(path); });
  co_return answer(co_await std::move(job), is_dir_response);
}

framework::CommandTask artifact_fetch(std::string command, Payload payload, platform::BlockingPool& pool) {
  READ_TEXT(src, "src");
  auto job = platform::run_blocking(pool, [src = std::move(*src)] { return artifact_fetch_blocking(src); });
  // The fetched text goes back as one JSON string.
  co_return flatten(co_await std::move(job), framework::json_string);
}

framework::CommandTask artifact_save(std::string command, Payload payload, platform::BlockingPool& pool) {
  // The card id may arrive as a JSON integer or as its decimal digits; it is read before
  // "content", so a bad id is reported first.
  const auto card_id = read_signed_argument(command, payload, "cardId");
  if (!card_id) co_return std::unexpected(card_id.error());
  READ_TEXT(content, "content");
  // The id is a plain integer, so it is captured by value.
  auto job = platform::run_blocking(pool, [card_id = *card_id, content = std::move(*content)] {
    return artifact_save_blocking(card_id, content);
  });
  // The save answers with either a JSON string or null, depending on whether its body returned a
  // text.
  co_return flatten(co_await std::move(job), optional_text_response);
}

#undef READ_TEXT

}  // namespace

// Names must match exactly. The payload is moved into the chosen task; an unknown name builds no
// task and gives nullopt.
std::optional<framework::CommandTask> editor_command_task(const std::string& command,
                                                          Payload payload,
                                                          platform::BlockingPool& pool) {
  if (command == "list_projects") return list_projects(pool);
  if (command == "repo_info") return repo_info(command, std::move(payload), pool);
  if (command == "repo_files") return repo_files(command, std::move(payload), pool);
  if (command == "changed_files") return changed_files(command, std::move(payload), pool);
  if (command == "read_file") return read_file(command, std::move(payload), pool);
  if (command == "read_base_file") return read_base_file(command, std::move(payload), pool);
  if (command == "write_file") return write_file(command, std::move(payload), pool);
  if (command == "is_dir") return is_dir(command, std::move(payload), pool);
  if (command == "artifact_fetch") return artifact_fetch(command, std::move(payload), pool);
  if (command == "artifact_save") return artifact_save(command, std::move(payload), pool);
  return std::nullopt;
}

}  // namespace tessvane::editor
