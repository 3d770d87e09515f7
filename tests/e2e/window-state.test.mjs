// The window-state file: a window's size and position are written under its label as
// the user changes them, and the next run of the same desktop user brings them back.
// Under openbox, so that windows are placed and resized as on a desktop.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { APPLICATION_ID } from "./lib/app.mjs";
import { makeDesktopHome } from "./lib/desktop-home.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { xdotool as runXdotool } from "./lib/xdotool.mjs";
import { waitForUrl } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

let env;
before(async () => {
  env = await startEnvironment({ openbox: true });
});
after(async () => {
  await env?.stop();
});

const xdotool = (...args) => runXdotool(env, ...args);

async function mainWindow() {
  return waitFor(async () => {
    try {
      const found = (await xdotool("search", "--onlyvisible", "--name", "^Tessvane$")).split("\n").filter(Boolean);
      return found.length === 1 ? found[0] : null;
    } catch {
      return null;  // `search` exits 1 while nothing matches
    }
  }, { what: "the window main on the display" });
}

async function geometry(window) {
  const shell = await xdotool("getwindowgeometry", "--shell", window);
  const values = Object.fromEntries(shell.split("\n").map((line) => line.split("=")));
  return { x: Number(values.X), y: Number(values.Y), width: Number(values.WIDTH), height: Number(values.HEIGHT) };
}

// The window's geometry once it matches `wanted`: the window manager places a new
// window after it is mapped.
async function waitForGeometry(window, wanted, what) {
  let last = null;
  return waitFor(async () => {
    last = await geometry(window);
    return wanted(last) ? last : null;
  }, { what: () => `${what} (last ${JSON.stringify(last)})` });
}

// Waits for the application's own view of the window's size, so that a resize has
// reached it before it quits.
function applicationSees(driver, wantedWidth, wantedHeight) {
  return waitFor(async () => {
    const { width, height } = await driver.manage().window().getRect();
    return width === wantedWidth && height === wantedHeight;
  }, { what: `the application to see main at ${wantedWidth}×${wantedHeight}` });
}

const stateFile = (desktop) => path.join(desktop.configHome, APPLICATION_ID, ".window-state.json");

function savedStates(desktop) {
  try {
    return JSON.parse(fs.readFileSync(stateFile(desktop), "utf8"));
  } catch {
    return null;
  }
}

describe("window state", { timeout: 120_000 }, () => {
  test("a resized and moved main window is saved on quitting and comes back so", async () => {
    const first = await env.launch();
    let desktop;
    let placed;
    try {
      desktop = first.desktop;
      await waitForUrl(first.driver, `${first.baseUrl}/`);
      const window = await mainWindow();
      await xdotool("windowsize", "--sync", window, "777", "555");
      await xdotool("windowmove", "--sync", window, "123", "77");
      placed = await geometry(window);
      await applicationSees(first.driver, 777, 555);
    } finally {
      await first.stop();
    }
    const saved = savedStates(desktop);
    assert.equal(saved.main.width, 777);
    assert.equal(saved.main.height, 555);
    assert.equal(saved.main.maximized, false);
    assert.equal(saved.main.fullscreen, false);

    const second = await env.launch({ desktop });
    try {
      await waitForUrl(second.driver, `${second.baseUrl}/`);
      const window = await mainWindow();
      await waitForGeometry(window, (shown) => JSON.stringify(shown) === JSON.stringify(placed),
        `main at ${JSON.stringify(placed)}`);
    } finally {
      await second.stop();
    }
  });

  test("a position off every monitor is left to the window manager; other labels are kept", async () => {
    const desktop = makeDesktopHome(path.join(env.root, "seeded"));
    const editor = { width: 900, height: 700, x: 30, y: 40, maximized: true, fullscreen: false };
    fs.mkdirSync(path.dirname(stateFile(desktop)), { recursive: true });
    fs.writeFileSync(stateFile(desktop), JSON.stringify({
      main: { width: 640, height: 480, x: 5000, y: 5000, maximized: false, fullscreen: false },
      editor,
    }));
    const app = await env.launch({ desktop });
    try {
      await waitForUrl(app.driver, `${app.baseUrl}/`);
      const window = await mainWindow();
      const shown = await waitForGeometry(window, ({ width, height }) => width === 640 && height === 480,
        "main at 640×480");
      assert.ok(shown.x >= 0 && shown.x < 1600 && shown.y >= 0 && shown.y < 1000, JSON.stringify(shown));
      await xdotool("windowsize", "--sync", window, "700", "500");
      await applicationSees(app.driver, 700, 500);
    } finally {
      await app.stop();
    }
    const saved = savedStates(desktop);
    assert.equal(saved.main.width, 700);
    assert.equal(saved.main.height, 500);
    assert.deepEqual(saved.editor, editor);
  });
});
