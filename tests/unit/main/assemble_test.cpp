/*
 * Checks what assemble puts into an AppBuilder: the six facilities in a fixed order, the Pending
 * and EditorPending states, a dispatcher and a setup hook. The setup hook is then run against a
 * FakeApp to confirm that it builds the main window with its page, title and size. A last case
 * makes the window build fail and expects the hook to pass that failure on. A RecordingBackend
 * supplies the builder's factory throughout.
 */
#include <gtest/gtest.h>

#include "editor/editor_request.hpp"
#include "framework/fake/fake_app.hpp"
#include "main/app_main.hpp"
#include "main/pending.hpp"

namespace tessvane::shell {
namespace {

TEST(Assemble, RegistersTheSixFacilitiesInOrderAndBothStates) {
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  const auto& d = builder.definition();

  using framework::FacilityKind;
  std::vector<FacilityKind> kinds;
  for (const auto& f : d.facilities) kinds.push_back(f.kind);
  // The order is part of the contract, so the whole list is compared rather than each kind's
  // presence.
  EXPECT_EQ(kinds, (std::vector{FacilityKind::DeepLink, FacilityKind::GlobalShortcut,
                                FacilityKind::WindowState, FacilityKind::Opener,
                                FacilityKind::Dialog, FacilityKind::Notification}));
  EXPECT_TRUE(d.states.has<Pending>());
  EXPECT_TRUE(d.states.has<editor::EditorPending>());
  // Pending starts with no address, so no board link is waiting before one arrives.
  EXPECT_FALSE(d.states.get<Pending>().address.has_value());
  EXPECT_TRUE(d.dispatcher);
  EXPECT_TRUE(d.setup);
}

TEST(Assemble, TheSetupHookCreatesTheWindowMain) {
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  framework::fake::FakeApp app;
  ASSERT_TRUE(builder.definition().setup(app));

  const auto main = app.fake_window("main");
  ASSERT_TRUE(main);
  EXPECT_EQ(main->options().page, "index.html");
  EXPECT_EQ(main->options().title, "Tessvane");
  EXPECT_EQ(main->options().inner_width, 1440);
  EXPECT_EQ(main->options().inner_height, 900);
  // Setup makes only the main window; no editor window appears without an edit link.
  EXPECT_EQ(app.windows().size(), 1u);
}

TEST(Assemble, AFailedMainWindowFailsTheSetupHook) {
  framework::fake::RecordingBackend backend;
  framework::AppBuilder builder(backend.factory());
  assemble(builder);
  framework::fake::FakeApp app;
  // The fake's next window build fails with this text, and the hook must return that same text as
  // its error.
  app.fail_next_build = "no display";
  const auto result = builder.definition().setup(app);
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "no display");
}

}  // namespace
}  // namespace tessvane::shell
