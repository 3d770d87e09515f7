// The menu-bar presence with the real helper: the application starts
// tessvane-tray-helper beside itself, polls the board service's tray API with the
// token from its environment, sets the launcher badge to questions plus cards back in
// review, and raises a notification when the counts grow between two polls.
import assert from "node:assert/strict";
import os from "node:os";
import { after, before, describe, test } from "node:test";
import { defaultTray } from "../fixtures/board-service/board-service.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { processesOfRun } from "./lib/processes.mjs";
import { waitFor } from "./lib/wait.mjs";

const LAUNCHER_URI = "application://com.brodune.tessvane.desktop";
// One poll period (15 s) plus the request and some slack.
const NEXT_POLL = 30_000;

function trayPolls(app) {
  return app.service.log().filter((entry) => entry.path === "/api/v1/tray");
}

function notifications(env) {
  return env.notifications.calls().filter((call) => call.member === "Notify");
}

function badgeUpdates(env) {
  return env.badge.calls().filter((call) => call.member === "Update" && call.args[0] === LAUNCHER_URI)
    .map((call) => call.args[1]);
}

// Whether a helper of this run is alive.
function helperRunning(home) {
  return processesOfRun("tessvane-tray-helper", home).length > 0;
}

describe("menu-bar presence", { timeout: 180_000 }, () => {
  let env;
  let app;

  before(async () => {
    env = await startEnvironment();
    app = await env.launch({ env: { TESSVANE_TOKEN: " test-token \n" } });
  });
  after(async () => {
    await env?.stop();
  });

  // The default tray answer: this machine listens to alpha with 1 question and 1 card
  // back in review.
  const firstBadge = () => waitFor(() => badgeUpdates(env).find((properties) => properties.count === 2),
    { timeout: 15_000, what: "a badge Update with count 2" });

  test("the first poll sets the badge to questions plus cards back in review", async () => {
    const update = await firstBadge();
    assert.equal(update["count-visible"], true);
    const polls = trayPolls(app);
    assert.ok(polls.length >= 1);
    assert.equal(polls[0].method, "GET");
    assert.equal(polls[0].authorization, "Bearer test-token");
    assert.ok(helperRunning(app.desktop.home), "the helper runs beside the application");
  });

  test("growth between two polls raises one notification and raises the badge", async () => {
    // The counts to grow from.
    await firstBadge();
    const tray = defaultTray(app.baseUrl, os.hostname());
    tray.questions.alpha.open = 3;
    tray.work.alpha.inReview = 2;
    app.service.setTray(tray);
    const [first] = await waitFor(() => {
      const calls = notifications(env);
      return calls.length ? calls : null;
    }, { timeout: NEXT_POLL, what: "a notification" });
    // Polls follow one another: once the second poll after the notice has been asked
    // for, the poll that raised it and the one after (same counts) are both handled.
    const polled = trayPolls(app).length;
    await waitFor(() => trayPolls(app).length >= polled + 2, { timeout: 2 * NEXT_POLL, what: "two more polls" });
    assert.equal(notifications(env).length, 1, "one notification for one growth");
    const [appName, , appIcon, summary, body, , hints] = first.args;
    assert.equal(appName, "Tessvane");
    // The application's icon, and its desktop entry for the server to group it under.
    assert.equal(appIcon, "com.brodune.tessvane");
    assert.equal(hints["desktop-entry"], "com.brodune.tessvane");
    assert.equal(summary, "Alpha");
    assert.equal(body, "2 new questions · 1 back in review");
    await waitFor(() => badgeUpdates(env).some((properties) => properties.count === 5),
      { timeout: 5_000, what: "a badge Update with count 5" });
    // A helper that had stopped reading would have been killed at the second state line.
    assert.ok(helperRunning(app.desktop.home), "the helper still runs");
  });
});
