/*
 * Program start: the builder gets its facilities, managed states and hooks, the large generated
 * context is built on a dedicated thread while the main thread waits, and the built application
 * runs its event loop. A failure on the way exits with status 101 after a message on standard
 * error.
 */
#include "main/app_main.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>

#include "config/context.hpp"
#include "editor/editor_request.hpp"
#include "main/dispatch.hpp"
#include "main/menu_events.hpp"
#include "main/pending.hpp"
#include "main/run_events.hpp"
#include "main/setup.hpp"
#include "main/summon_shortcut.hpp"
#include "main/window_visibility.hpp"

namespace tessvane::shell {
namespace {

constexpr std::size_t context_stack_size = 8 * 1024 * 1024;

struct ContextJob {
  framework::Assets assets;
  std::optional<framework::Context> context;
  std::string failure;
};

void* build_context(void* argument) {
  auto* job = static_cast<ContextJob*>(argument);
  // An exception must not escape the thread's start routine, so each is caught and kept as text
  // for the main thread to report.
  try {
    job->context = config::generate_context_thread(std::move(job->assets));
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

// The context is large constant data; it is built on a thread with a big stack and
// the main thread waits for it, so start-up stays sequential.
framework::Context generate_context_on_thread(framework::Assets assets) {
  ContextJob job{std::move(assets), std::nullopt, {}};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, context_stack_size);
  pthread_t thread;
  // job lives in this stack frame; the pointer handed to the thread stays valid because
  // pthread_join below waits before the frame is left.
  const int error = pthread_create(&thread, &attributes, build_context, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s (os error %d)\n",
                 std::strerror(error), error);
    std::exit(101);
  }
  pthread_setname_np(thread, "generate-context");
  // Joining makes the thread's writes to job visible here and keeps start-up sequential.
  pthread_join(thread, nullptr);
  if (!job.context) {
    std::fprintf(stderr, "the generated context panicked during creation: %s\n", job.failure.c_str());
    std::exit(101);
  }
  return std::move(*job.context);
}

}  // namespace

framework::AppBuilder& assemble(framework::AppBuilder& builder) {
  using framework::FacilityKind;
  // Each facility is paired with its handler; only the global shortcut has one here.
  builder.facility({FacilityKind::DeepLink, {}})
      .facility({FacilityKind::GlobalShortcut, handle_summon_shortcut})
      .facility({FacilityKind::WindowState, {}})
      .facility({FacilityKind::Opener, {}})
      .facility({FacilityKind::Dialog, {}})
      .facility({FacilityKind::Notification, {}})
      .manage(std::make_shared<Pending>())
      .manage(std::make_shared<editor::EditorPending>())
      .invoke_handler(dispatch_command)
      .on_window_event(handle_window_event)
      .on_menu_event(handle_menu_event)
      .setup(setup_app);
  return builder;
}

int app_main(framework::AppBuilder builder) {
  assemble(builder);
  auto context = generate_context_on_thread(config::embedded_assets());
  // The context is moved into the build; a failed build carries its message as the error.
  auto app = builder.build(std::move(context));
  if (!app) {
    std::fprintf(stderr, "error while building tessvane desktop: %s\n", app.error().c_str());
    return 101;
  }
  return (*app)->run(handle_run_event);
}

}  // namespace tessvane::shell
