/*
 * Implements the test doubles: each fake records what it is asked in vectors, and test-only
 * methods act as the system, running the stored callbacks on the test's own thread. FakeApp holds
 * the windows, the tasks posted to the "main thread", the queue waiting for the first page load
 * and the started threads. A builder's hooks reach it only through install_hooks, which must run
 * before a test fires window, menu or shortcut events. FakeResponder lets a test wait for a
 * command's single answer, and RecordingBackend captures the definition a builder hands to its
 * backend.
 */
#include "framework/fake/fake_app.hpp"

#include <stdexcept>

namespace tessvane::framework::fake {

Status FakeWindow::show() {
  std::lock_guard lock(mutex_);
  calls_.push_back("show");
  visible = true;
  return {};
}
// Hiding also clears focus, so is_focused reports false for a hidden window until set_focus runs
// again.
Status FakeWindow::hide() {
  std::lock_guard lock(mutex_);
  calls_.push_back("hide");
  visible = false;
  focused = false;
  return {};
}
Status FakeWindow::set_focus() {
  std::lock_guard lock(mutex_);
  calls_.push_back("focus");
  focused = true;
  return {};
}
// The queries read the public flags a test sets directly. With fail_queries set, both queries fail
// instead of answering.
Result<bool> FakeWindow::is_focused() {
  if (fail_queries) return fail("window query failed");
  return focused;
}
Result<bool> FakeWindow::is_visible() {
  if (fail_queries) return fail("window query failed");
  return visible;
}
Status FakeWindow::navigate(const std::string& url) {
  std::lock_guard lock(mutex_);
  calls_.push_back("navigate " + url);
  return {};
}
Status FakeWindow::eval(const std::string& script) {
  std::lock_guard lock(mutex_);
  calls_.push_back("eval " + script);
  return {};
}
// Returns a copy, so a test can inspect the calls while other threads go on recording.
std::vector<std::string> FakeWindow::calls() const {
  std::lock_guard lock(mutex_);
  return calls_;
}

Status FakeOpener::open_url(const std::string& url) {
  opened.push_back(url);
  return {};
}
Status FakeOpener::reveal(const std::filesystem::path& file) {
  revealed.push_back(file.string());
  return {};
}

// The throw comes before the lock is taken, so a throwing notifier records nothing and leaves its
// mutex free.
Status FakeNotifier::notify(const std::string& title, const std::string& body) {
  if (throws) throw std::runtime_error("the notifier broke");
  std::lock_guard lock(mutex_);
  shown_.emplace_back(title, body);
  return {};
}
std::vector<std::pair<std::string, std::string>> FakeNotifier::shown() const {
  std::lock_guard lock(mutex_);
  return shown_;
}

Status FakeApp::set_badge_count(std::uint64_t count) {
  std::lock_guard lock(mutex_);
  badge_counts.push_back(count);
  return {};
}

Status FakeGlobalShortcut::register_shortcut(const std::string& text) {
  attempted.push_back(text);
  // Every text lands in attempted. One listed in refuse fails with its mapped message and stays
  // out of registered: refuse {"Alt+X": "taken"} makes "Alt+X" fail with "taken".
  if (const auto it = refuse.find(text); it != refuse.end()) return fail(it->second);
  registered.push_back(text);
  return {};
}

// The callback does not run here; it waits in open_panels until the test calls answer.
void FakeDialog::pick_file(PickedFile done) { open_panels.push_back(std::move(done)); }

// Panels are answered oldest first. The callback is removed before it runs, so a callback that
// opens another panel queues it behind the rest.
bool FakeDialog::answer(std::optional<std::filesystem::path> picked) {
  if (open_panels.empty()) return false;
  auto done = std::move(open_panels.front());
  open_panels.erase(open_panels.begin());
  done(std::move(picked));
  return true;
}

Status FakeApp::set_menu(MenuBar bar) {
  if (fail_set_menu) return fail(*fail_set_menu);
  menu = std::move(bar);
  return {};
}

// Copies the handlers so tests can fire events without a running backend. If several
// global-shortcut facilities are listed, the last one's handler wins.
void FakeApp::install_hooks(const AppDefinition& definition) {
  on_window_event = definition.on_window_event;
  on_menu_event = definition.on_menu_event;
  for (const auto& facility : definition.facilities)
    if (facility.kind == FacilityKind::GlobalShortcut) on_shortcut = facility.shortcut_handler;
}

// An unknown label or a missing handler leaves close_prevented false, so the call reports that the
// close would go ahead.
bool FakeApp::request_close(const std::string& label) {
  const auto target = fake_window(label);
  WindowEvent event{WindowEvent::Kind::CloseRequested};
  if (target && on_window_event) on_window_event(*this, *target, event);
  return event.close_prevented;
}

void FakeApp::press_shortcut(const std::string& shortcut, ShortcutState state) {
  if (on_shortcut) on_shortcut(*this, shortcut, state);
}

void FakeApp::choose_menu_item(const std::string& id) {
  if (on_menu_event) on_menu_event(*this, MenuEvent{id});
}

// fail_next_build fails exactly one build: it is moved out and reset, so the next call builds
// normally.
Status FakeApp::build_window(WindowOptions options) {
  std::lock_guard lock(mutex_);
  if (fail_next_build) {
    auto error = std::move(*fail_next_build);
    fail_next_build.reset();
    return fail(std::move(error));
  }
  if (windows_.contains(options.label))
    return fail("a webview with label `" + options.label + "` already exists");
  // The label is copied first because options is moved into the new window within the same emplace
  // call.
  auto label = options.label;
  windows_.emplace(label, std::make_shared<FakeWindow>(std::move(options)));
  return {};
}

std::shared_ptr<Window> FakeApp::window(const std::string& label) { return fake_window(label); }

std::shared_ptr<FakeWindow> FakeApp::fake_window(const std::string& label) {
  std::lock_guard lock(mutex_);
  const auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second;
}

// Windows come out in label order, which is the map's order, not the order in which they were
// built.
std::vector<std::shared_ptr<Window>> FakeApp::windows() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Window>> all;
  for (const auto& [label, w] : windows_) all.push_back(w);
  return all;
}

Status FakeApp::emit(const std::string& event, const std::string& payload_json) {
  std::lock_guard lock(mutex_);
  emitted.emplace_back(event, payload_json);
  return {};
}

// Tasks are only queued here; nothing runs until a test calls run_posted, so a test controls when
// main-thread work happens.
Status FakeApp::run_on_main_thread(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(task));
  return {};
}

// Before finish_first_page_load the task waits in the queue; afterwards it runs at once, outside
// the lock, so it may call back into the app.
Status FakeApp::after_first_page_load(std::function<void()> task) {
  std::unique_lock lock(mutex_);
  if (!first_page_loaded_) {
    after_first_page_load_.push_back(std::move(task));
    return {};
  }
  lock.unlock();
  task();
  return {};
}

// The tasks are swapped out under the lock and run outside it. A task that asks for
// after_first_page_load again sees the flag set and runs that request at once.
void FakeApp::finish_first_page_load() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    first_page_loaded_ = true;
    tasks.swap(after_first_page_load_);
  }
  for (auto& task : tasks) task();
}

// Unlike posted tasks, each body starts at once on a real jthread. Only stop_threads or the
// destructor stops it and joins it.
Status FakeApp::start_thread(std::function<void(std::stop_token)> body) {
  std::lock_guard lock(threads_mutex_);
  threads_.emplace_back(std::move(body));
  return {};
}

// Every thread is asked to stop before any is joined, so one slow body does not delay the stop
// requests of the others; clear does the joining, outside the lock.
void FakeApp::stop_threads() {
  std::vector<std::jthread> running;
  {
    std::lock_guard lock(threads_mutex_);
    running.swap(threads_);
  }
  for (auto& thread : running) thread.request_stop();
  running.clear();
}

// Only tasks posted before this call run; any they post themselves wait for the next run_posted.
void FakeApp::run_posted() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    tasks.swap(posted_);
  }
  for (auto& task : tasks) task();
}

// policy_ answers activation_policy, while policies keeps every setting in order for tests to
// check.
Status FakeApp::set_activation_policy(ActivationPolicy policy) {
  std::lock_guard lock(mutex_);
  policy_ = policy;
  policies.push_back(policy);
  return {};
}

// Leaving downloads unset makes this query fail.
Result<std::filesystem::path> FakeApp::download_dir() {
  if (!downloads) return fail("no Downloads folder");
  return *downloads;
}

// Only the first answer is kept, whether it resolves or rejects, but count_ counts every call. For
// example, resolve("1") then reject("2") leaves a resolved "1" and answers() equal to 2.
void FakeResponder::resolve(std::string json) {
  std::lock_guard lock(mutex_);
  if (!answer_) answer_ = Answer{true, std::move(json)};
  ++count_;
  done_.notify_all();
}
void FakeResponder::reject(std::string json) {
  std::lock_guard lock(mutex_);
  if (!answer_) answer_ = Answer{false, std::move(json)};
  ++count_;
  done_.notify_all();
}
// The predicate covers both spurious wake-ups and an answer that arrived before wait began.
FakeResponder::Answer FakeResponder::wait(std::chrono::milliseconds bound) {
  std::unique_lock lock(mutex_);
  if (!done_.wait_for(lock, bound, [&] { return answer_.has_value(); }))
    throw std::runtime_error("no answer within " + std::to_string(bound.count()) + " ms");
  return *answer_;
}
std::optional<FakeResponder::Answer> FakeResponder::answer() const {
  std::lock_guard lock(mutex_);
  return answer_;
}
int FakeResponder::answers() const {
  std::lock_guard lock(mutex_);
  return count_;
}

// Each call gets a fresh FakeResponder, so the answers to different calls never mix.
InvokeCall make_call(std::string command, nlohmann::json payload, std::string window) {
  return InvokeCall{std::move(command), std::move(payload), std::move(window),
                    std::make_shared<FakeResponder>()};
}

namespace {
// Stands in for the built application: run returns 0 at once, and no loop or event ever runs.
class NeverRuns : public RunnableApp {
 public:
  int run(RunEventHandler) override { return 0; }
};
}  // namespace

// The lambda captures the shared slot rather than this, so the factory can outlive the
// RecordingBackend and still fill the optional that definition points to.
BackendFactory RecordingBackend::factory() {
  return [slot = definition](AppDefinition d, Context) -> Result<std::unique_ptr<RunnableApp>> {
    *slot = std::move(d);
    return std::make_unique<NeverRuns>();
  };
}

}  // namespace tessvane::framework::fake
