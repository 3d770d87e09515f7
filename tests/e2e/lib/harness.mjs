// The world of one end-to-end test file: its own X display, private session bus with
// the recording fakes (file manager, notifications, badge), optionally openbox; then,
// per application run, an empty desktop user, the development board service and the
// application under WebDriver.
import { execFile } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { startBoardService } from "../../fixtures/board-service/board-service.mjs";
import { APPLICATION_ID, launchApplication, startApplication } from "./app.mjs";
import { makeDesktopHome } from "./desktop-home.mjs";
import { startFake } from "./fakes.mjs";
import { startOpenbox } from "./openbox.mjs";
import { reservablePort } from "./ports.mjs";
import { startSessionBus } from "./session-bus.mjs";
import { waitFor } from "./wait.mjs";
import { startXvfb } from "./xvfb.mjs";

const run = promisify(execFile);
// What a window writes when its own rule refuses an answer that its navigation filter
// let through: a fault of the filter, which fails the run it happens in.
const FILTER_FAULT = /^navigation: the filter let .* through$/gm;
// Set to keep the temporary folder (logs, desktop user, recorded calls) after the run.
const KEEP = Boolean(process.env.TESSVANE_E2E_KEEP);

// The variables of the machine that may reach the test's programs: everything of the
// desktop session (bus, display, XDG folders, proxies) is set by the harness instead.
function baseEnvironment() {
  const keep = ["PATH", "LANG", "LC_ALL", "TZ", "TMPDIR", "USER", "LOGNAME", "SHELL"];
  const env = {};
  for (const name of keep) if (process.env[name] !== undefined) env[name] = process.env[name];
  return env;
}

async function nameHasOwner(env, name) {
  const { stdout } = await run("dbus-send", ["--session", "--print-reply", "--dest=org.freedesktop.DBus",
    "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", `string:${name}`], { env, timeout: 3000 });
  return /boolean true/.test(stdout);
}

/**
 * Starts the environment of a test file. Options: `openbox` (a window manager, for
 * tests that need focus). Returns `launch()`, the recording fakes and `stop()`.
 */
export async function startEnvironment({ openbox = false } = {}) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "tessvane-e2e-"));
  const logDir = path.join(root, "logs");
  fs.mkdirSync(logDir);
  const stops = [];
  const stopAll = async () => {
    while (stops.length) await stops.pop()().catch(() => {});
  };

  try {
    const xvfb = await startXvfb({ logDir });
    stops.push(xvfb.stop);
    const bus = await startSessionBus({ root, logDir });
    stops.push(bus.stop);

    const shared = {
      ...baseEnvironment(),
      DISPLAY: xvfb.display,
      DBUS_SESSION_BUS_ADDRESS: bus.address,
      NO_AT_BRIDGE: "1",
      GSETTINGS_BACKEND: "memory",
      GTK_USE_PORTAL: "0",
      // Mesa's shader cache writes into the temporary home while it is being removed.
      MESA_SHADER_CACHE_DISABLE: "true",
    };
    const fakeHome = makeDesktopHome(path.join(root, "fakes"));
    const fakeEnv = { ...shared, ...fakeHome.env };
    const fileManager = await startFake("file_manager1", { env: fakeEnv, root, logDir });
    stops.push(fileManager.stop);
    const notifications = await startFake("notifications", { env: fakeEnv, root, logDir });
    stops.push(notifications.stop);
    const badge = await startFake("launcher_entry", { env: fakeEnv, root, logDir });
    stops.push(badge.stop);
    if (openbox) stops.push((await startOpenbox({ env: fakeEnv, logDir })).stop);

    let runs = 0;
    let current = null;

    /**
     * Starts one application run. Options:
     * - `service`: "up" (default) starts the board service first; "down" reserves its
     *   port but leaves it closed, so the splash page stays (start it later with
     *   `startService()`);
     * - `serviceOptions`: passed to the board service;
     * - `behaviours`: board service behaviours set before the application starts;
     * - `tessvaneUrl(base)`: turns the service address into TESSVANE_URL;
     * - `env`: further variables for the application;
     * - `args`: further command-line arguments, after --automation;
     * - `binary`: the application to start, when not the build's own;
     * - `desktop`: the desktop user of an earlier run, to start again with what it left;
     * - `automation`: false starts the application as a user would, without WebDriver
     *   (the run has no driver).
     * The run's `stop()` fails when a window wrote that its navigation filter let an
     * address through that the window's own rule refused.
     */
    async function launch({ service: serviceState = "up", serviceOptions = {}, behaviours = [],
      tessvaneUrl = (base) => base, env: extraEnv = {}, args = [], binary, desktop: earlierDesktop = null,
      automation = true } = {}) {
      if (current) throw new Error("one application run at a time: stop the previous one first");
      const runRoot = path.join(root, `run-${++runs}`);
      fs.mkdirSync(runRoot);
      const runLogs = path.join(runRoot, "logs");
      fs.mkdirSync(runLogs);
      const desktop = earlierDesktop ?? makeDesktopHome(runRoot);
      fileManager.clear();
      notifications.clear();
      badge.clear();

      const runStops = [];
      let service = null;
      const port = serviceOptions.port ?? await reservablePort();
      const startService = async (options = {}) => {
        if (service) throw new Error("the board service is already running");
        service = await startBoardService({ ...serviceOptions, ...options, port });
        runStops.push(() => service.stop());
        return service;
      };
      if (serviceState === "up") {
        await startService();
        for (const behaviour of behaviours) service.setBehaviour(behaviour);
      }
      const baseUrl = `http://127.0.0.1:${port}`;

      const appEnv = { ...shared, ...desktop.env, TESSVANE_URL: tessvaneUrl(baseUrl), ...extraEnv };
      // Everything the run's programs have written to their logs so far.
      const logged = () => fs.readdirSync(runLogs).map((name) => fs.readFileSync(path.join(runLogs, name), "utf8")).join("");
      const stopRun = async () => {
        try {
          while (runStops.length) await runStops.pop()().catch(() => {});
          // The next run must be a first instance again, not a hand-over to this one.
          await waitFor(async () => !(await nameHasOwner(shared, APPLICATION_ID)),
            { timeout: 5000, what: `${APPLICATION_ID} to leave the bus` });
        } finally {
          current = null;
        }
        const faults = logged().match(FILTER_FAULT);
        if (faults) throw new Error(`the navigation filter let through what its window refused:\n${faults.join("\n")}`);
      };
      try {
        const app = automation ? await launchApplication({ env: appEnv, logDir: runLogs, args, binary })
          : startApplication({ env: appEnv, logDir: runLogs, args, binary });
        runStops.push(app.stop);
        current = {
          driver: app.driver,
          get service() { return service; },
          startService,
          baseUrl,
          desktop,
          openedUrls: desktop.openedUrls,
          settledOpenedUrls: desktop.settledOpenedUrls,
          logs: runLogs,
          logged,
          stop: stopRun,
        };
        return current;
      } catch (error) {
        await stopRun().catch(() => {});
        throw error;
      }
    }

    return {
      root,
      display: xvfb.display,
      busAddress: bus.address,
      env: shared,
      fileManager,
      notifications,
      badge,
      launch,
      async stop() {
        try {
          if (current) await current.stop();
        } finally {
          await stopAll();
          if (KEEP) console.error(`e2e: kept ${root}`);
          else fs.rmSync(root, { recursive: true, force: true });
        }
      },
    };
  } catch (error) {
    await stopAll();
    if (!KEEP) fs.rmSync(root, { recursive: true, force: true });
    throw error;
  }
}
