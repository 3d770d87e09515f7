// Windows are hidden, never closed; the File menu's keys open a window and reach the
// board page; the summon shortcut hides everything and brings `main` back. Under
// openbox, so that windows get real focus and keys go where a user's would.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, beforeEach, describe, test } from "node:test";
import { startEnvironment } from "./lib/harness.mjs";
import { xdotool as runXdotool } from "./lib/xdotool.mjs";
import { waitForText, waitForUrl } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const SPLASH = "tessvane-app://localhost/index.html";
const TITLE = "^Tessvane$";
const EDITOR_TITLE = "Editor$";

let env;
before(async () => {
  env = await startEnvironment({ openbox: true });
});
after(async () => {
  await env?.stop();
});

const xdotool = (...args) => runXdotool(env, ...args);

// The X windows of the main windows; `search` exits 1 when nothing matches.
async function mainWindows({ visible = false, title = TITLE } = {}) {
  const args = ["search", ...(visible ? ["--onlyvisible"] : []), "--name", title];
  try {
    return (await xdotool(...args)).split("\n").filter(Boolean).sort();
  } catch {
    return [];
  }
}

function waitForVisible(wanted, what) {
  let last = null;
  return waitFor(async () => {
    last = await mainWindows({ visible: true });
    return JSON.stringify(last) === JSON.stringify([...wanted].sort());
  }, { what: () => `${what} (visible: ${JSON.stringify(last)})` });
}

function waitForVisibleCount(count, what) {
  let last = null;
  return waitFor(async () => {
    last = await mainWindows({ visible: true });
    return last.length === count ? last : null;
  }, { what: () => `${what} (visible: ${JSON.stringify(last)})` });
}

function waitForVisibility(driver, wanted) {
  return waitFor(async () => (await driver.executeScript("return document.visibilityState;")) === wanted,
    { what: `the page's visibility to be ${wanted}` });
}

async function focus(window) {
  await xdotool("windowactivate", "--sync", window);
  await waitFor(async () => (await xdotool("getactivewindow")) === window, { what: `window ${window} to take the focus` });
}

// Every X window on screen, whatever its name.
async function visibleWindows() {
  try {
    return (await xdotool("search", "--onlyvisible", "--name", "")).split("\n").filter(Boolean);
  } catch {
    return [];
  }
}

// The open panel reads the typed folder in the background and drops a Return that
// comes before that has finished, and on a loaded machine a key typed while it is
// still coming up can go elsewhere. So, while the panel has the focus, its location
// field (Ctrl+L) gets the whole path typed anew, and Return, until the panel goes.
async function acceptPanel(panelId, file) {
  await waitFor(async () => {
    if (!(await visibleWindows()).includes(panelId)) return true;
    if ((await xdotool("getactivewindow")) !== panelId) return false;
    await xdotool("key", "ctrl+l");
    await xdotool("key", "ctrl+a");
    await xdotool("type", "--delay", "20", file);
    await xdotool("key", "Return");
    return false;
  }, { interval: 1000, timeout: 40_000, what: "the open panel to take the typed file" });
}

// Each test starts its own run, with main alone on screen showing the board.
describe("windows and the menu", { timeout: 300_000 }, () => {
  let app;
  let mainId;
  let mainHandle;

  beforeEach(async () => {
    app = await env.launch();
    await waitForUrl(app.driver, `${app.baseUrl}/`);
    mainHandle = await app.driver.getWindowHandle();
    [mainId] = await waitForVisibleCount(1, "the window main on the display");
  });
  afterEach(async () => {
    await app?.stop();
    app = null;
  });

  // Opens a second main window with Ctrl+N from main; its WebDriver handle.
  async function openSecondWindow() {
    await focus(mainId);
    await xdotool("key", "ctrl+n");
    const handles = await waitFor(async () => {
      const all = await app.driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "a second browsing context" });
    return handles.find((handle) => handle !== mainHandle);
  }

  test("Ctrl+T reaches the focused board page as ts:newtab", async () => {
    await focus(mainId);
    await xdotool("key", "ctrl+t");
    await waitForText(app.driver, "newtab-count", "1");
    await xdotool("key", "ctrl+w");
    await waitForText(app.driver, "closetab-count", "1");
  });

  test("Ctrl+N opens a second main window on the splash page", async () => {
    // The new window's probe is held until the test lets it go, so that its splash
    // page stays.
    app.service.setBehaviour({ path: "/healthz", hold: true });
    const probes = app.service.log().filter((entry) => entry.path === "/healthz").length;
    const second = await openSecondWindow();
    await app.driver.switchTo().window(second);
    await waitForUrl(app.driver, SPLASH);
    await waitFor(() => app.service.log().filter((entry) => entry.path === "/healthz").length > probes,
      { what: "the second window's probe" });
    const both = await waitForVisibleCount(2, "both windows on the display");
    // Docks tie the windows to the desktop entry by their class.
    const classed = (await xdotool("search", "--class", "^com\\.brodune\\.tessvane$")).split("\n");
    for (const id of both) assert.ok(classed.includes(id), `window ${id} has the entry's class`);
    app.service.release("/healthz");
    await app.driver.switchTo().window(mainHandle);
  });

  test("closing main hides it and the application keeps running", async () => {
    // A mark in the page: it is still there when the page was kept, not reloaded.
    await app.driver.executeScript("window.keptMark = 'kept';");
    await focus(mainId);
    // openbox's Alt+F4 is a close request, as from the title bar.
    await xdotool("key", "alt+F4");
    await waitForVisible([], "main to be hidden");
    assert.ok((await mainWindows()).includes(mainId), "main still exists");
    await waitForVisibility(app.driver, "hidden");
    assert.equal(await app.driver.executeScript("return window.keptMark;"), "kept", "main keeps its page");
  });

  test("the summon shortcut hides every window, then brings main back", async () => {
    await openSecondWindow();
    const [otherId] = (await waitForVisibleCount(2, "both windows on the display")).filter((id) => id !== mainId);
    await focus(otherId);
    await xdotool("key", "alt+shift+space");
    await waitForVisible([], "every window to be hidden");

    await xdotool("key", "alt+shift+space");
    await waitForVisible([mainId], "main alone to come back");
    await waitFor(async () => (await xdotool("getactivewindow")) === mainId, { what: "main to take the focus" });
    await waitForVisibility(app.driver, "visible");
  });

  test("Open File… picks a file in the open panel and the editor window opens", async () => {
    const file = path.join(app.desktop.home, "notes.md");
    fs.writeFileSync(file, "# notes\n");
    await focus(mainId);
    await xdotool("key", "ctrl+o");
    const panelId = await waitFor(async () => {
      const active = await xdotool("getactivewindow");
      return active !== mainId ? active : null;
    }, { what: "the open panel to take the focus" });
    await acceptPanel(panelId, file);
    // A new window with a web view of its own: slow on a loaded machine.
    const [editorId] = await waitFor(async () => {
      const found = await mainWindows({ visible: true, title: EDITOR_TITLE });
      return found.length === 1 ? found : null;
    }, { timeout: 30_000, what: "the editor window" });

    // Close Window hides the focused window only.
    await focus(editorId);
    await xdotool("key", "ctrl+shift+w");
    await waitFor(async () => (await mainWindows({ visible: true, title: EDITOR_TITLE })).length === 0,
      { what: "the editor window to be hidden" });
    assert.deepEqual(await mainWindows({ visible: true }), [mainId]);
  });
});
