// Windows are hidden, never closed; the File menu's keys open a window and reach the
// board page; the summon shortcut hides everything and brings `main` back. Under
// openbox, so that windows get real focus and keys go where a user's would.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { startEnvironment } from "./lib/harness.mjs";
import { xdotool as runXdotool } from "./lib/xdotool.mjs";
import { currentUrl, textOf, waitForText, waitForUrl } from "./lib/page.mjs";
import { sleep, waitFor } from "./lib/wait.mjs";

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
  }, { what: `${what} (visible: ${JSON.stringify(last)})` });
}

async function focus(window) {
  await xdotool("windowactivate", "--sync", window);
  await waitFor(async () => (await xdotool("getactivewindow")) === window, { what: `window ${window} to take the focus` });
}

describe("windows and the menu", { timeout: 120_000 }, () => {
  let app;
  let mainId;
  let mainHandle;

  before(async () => {
    app = await env.launch();
    await waitForUrl(app.driver, `${app.baseUrl}/`);
    mainHandle = await app.driver.getWindowHandle();
    [mainId] = await waitFor(async () => {
      const found = await mainWindows({ visible: true });
      return found.length === 1 ? found : null;
    }, { what: "the window main on the display" });
  });
  after(async () => {
    await app?.stop();
  });

  test("Ctrl+T reaches the focused board page as ts:newtab", async () => {
    await focus(mainId);
    await xdotool("key", "ctrl+t");
    await waitForText(app.driver, "newtab-count", "1");
    await xdotool("key", "ctrl+w");
    await waitForText(app.driver, "closetab-count", "1");
  });

  test("Ctrl+N opens a second main window on the splash page", async () => {
    // The new window's probe is held, so that its splash page stays on screen.
    app.service.setBehaviour({ path: "/healthz", hold: true, holdMs: 20_000 });
    await focus(mainId);
    await xdotool("key", "ctrl+n");
    const handles = await waitFor(async () => {
      const all = await app.driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "a second browsing context" });
    const second = handles.find((handle) => handle !== mainHandle);
    await app.driver.switchTo().window(second);
    assert.equal(await currentUrl(app.driver), SPLASH);
    assert.equal(await textOf(app.driver, "status"), "connecting…");
    app.service.release("/healthz");
    await app.driver.switchTo().window(mainHandle);
    assert.equal((await mainWindows({ visible: true })).length, 2);
  });

  test("closing main hides it and the application keeps running", async () => {
    const [otherId] = (await mainWindows({ visible: true })).filter((id) => id !== mainId);
    await focus(mainId);
    // openbox's Alt+F4 is a close request, as from the title bar.
    await xdotool("key", "alt+F4");
    await waitForVisible([otherId], "main to be hidden");
    assert.ok((await mainWindows()).includes(mainId), "main still exists");
    assert.equal(await app.driver.executeScript("return document.visibilityState;"), "hidden");
    assert.equal(await textOf(app.driver, "newtab-count"), "1", "main keeps its page");
  });

  test("the summon shortcut hides every window, then brings main back", async () => {
    const [otherId] = await mainWindows({ visible: true });
    await focus(otherId);
    await xdotool("key", "alt+shift+space");
    await waitForVisible([], "every window to be hidden");

    await xdotool("key", "alt+shift+space");
    await waitForVisible([mainId], "main alone to come back");
    await waitFor(async () => (await xdotool("getactivewindow")) === mainId, { what: "main to take the focus" });
    await waitFor(async () => (await app.driver.executeScript("return document.visibilityState;")) === "visible",
      { what: "main's page to be visible" });
  });

  test("Open File… picks a file in the open panel and the editor window opens", async () => {
    const file = path.join(app.desktop.home, "notes.md");
    fs.writeFileSync(file, "# notes\n");
    await focus(mainId);
    await xdotool("key", "ctrl+o");
    await waitFor(async () => (await xdotool("getactivewindow")) !== mainId, { what: "the open panel to take the focus" });
    // Ctrl+L opens the panel's location field, so that no typed key goes elsewhere.
    await xdotool("key", "ctrl+l");
    await xdotool("type", "--delay", "20", file);
    // The panel reads the typed folder in the background; a Return before that has
    // finished is dropped.
    await sleep(700);
    await xdotool("key", "Return");
    const [editorId] = await waitFor(async () => {
      const found = await mainWindows({ visible: true, title: EDITOR_TITLE });
      return found.length === 1 ? found : null;
    }, { what: "the editor window" });

    // Close Window hides the focused window only.
    await focus(editorId);
    await xdotool("key", "ctrl+shift+w");
    await waitFor(async () => (await mainWindows({ visible: true, title: EDITOR_TITLE })).length === 0,
      { what: "the editor window to be hidden" });
    assert.deepEqual(await mainWindows({ visible: true }), [mainId]);
  });
});
