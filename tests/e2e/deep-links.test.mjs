// Deep links reach the running application: the link it was started with is the first
// board that `main` shows, a later launch of the program hands its link over to the
// running instance and exits, an edit link opens the editor window on its request, and
// a file handed over opens in the editor.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";
import { applicationBinary } from "./lib/app.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { currentUrl, invoke, waitForUrl } from "./lib/page.mjs";
import { startProcess } from "./lib/processes.mjs";
import { waitFor, withTimeout } from "./lib/wait.mjs";

const EDITOR_PAGE = "tessvane-app://localhost/editor.html";

describe("deep links", { timeout: 120_000 }, () => {
  let env;
  let app;
  let launches = 0;
  let editor;
  let file;

  before(async () => {
    env = await startEnvironment();
    app = await env.launch({ args: ["tessvane://boards/x"] });
  });
  after(async () => {
    await env?.stop();
  });

  // A later launch of the program in the same session, as a click on a link would
  // start it: it hands its arguments to the running instance and ends.
  async function launchAgain(...args) {
    const appEnv = { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl };
    const child = startProcess(`second-launch-${++launches}`, applicationBinary(), args,
      { env: appEnv, logDir: app.logs });
    const exit = await withTimeout(child.exited, 15_000, "the second launch to hand over and exit");
    assert.deepEqual({ code: exit.code, signal: exit.signal }, { code: 0, signal: null });
  }

  test("main shows the start-up link's board after the splash page", async () => {
    await waitForUrl(app.driver, `${app.baseUrl}/boards/x`);
    const boards = app.service.log().map((entry) => entry.path).filter((p) => p === "/" || p.startsWith("/boards/"));
    assert.deepEqual(boards, ["/boards/x"], "the base address is never shown first");
  });

  test("a second launch with a board link navigates main there", async () => {
    await waitForUrl(app.driver, `${app.baseUrl}/boards/x`);
    await launchAgain("tessvane://boards/y?from=link");
    await waitForUrl(app.driver, `${app.baseUrl}/boards/y?from=link`);
    assert.equal((await app.driver.getAllWindowHandles()).length, 1, "no new window");
  });

  test("a second launch with an edit link opens the editor window on its request", async () => {
    const { driver } = app;
    const main = await driver.getWindowHandle();
    file = path.join(app.desktop.home, "notes.txt");
    fs.writeFileSync(file, "notes\n");
    await launchAgain(`tessvane://edit?path=${encodeURIComponent(file)}&hint=a+b`);

    const handles = await waitFor(async () => {
      const all = await driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "the editor window" });
    editor = handles.find((handle) => handle !== main);
    await driver.switchTo().window(editor);
    try {
      await waitForUrl(driver, EDITOR_PAGE);
      assert.equal(await driver.getTitle(), "Tessvane — Editor");
      // The page takes the pending request itself at start and opens the file it names.
      await waitFor(async () => (await driver.executeScript(
        "return [...document.querySelectorAll('#tabs .tab')].map((tab) => tab.title).join();")) === "notes.txt",
      { what: "the editor page to open notes.txt" });
      assert.deepEqual(await invoke(driver, "editor_take_request"), { ok: true, value: null });
    } finally {
      await driver.switchTo().window(main);
    }
    assert.equal(await currentUrl(driver), `${app.baseUrl}/boards/y?from=link`, "main keeps its board");
  });

  test("a file handed over reaches the pages as a new URL list and the editor by its event", async () => {
    const { driver } = app;
    assert.ok(editor, "the editor window is open");
    const main = await driver.getWindowHandle();
    await driver.switchTo().window(editor);
    try {
      await driver.executeScript(`
        window.seen = [];
        const { listen } = window.__TESSVANE__.event;
        return Promise.all([
          listen("deep-link://new-url", (event) => window.seen.push(["deep-link://new-url", event.payload])),
          listen("editor-open", (event) => window.seen.push(["editor-open", event.payload])),
        ]).then(() => true);`);
      await launchAgain(file);
      const seen = await waitFor(async () => {
        const all = await driver.executeScript("return window.seen;");
        return all.length >= 2 ? all : null;
      }, { what: "both events in the editor page" });
      assert.deepEqual(seen, [
        ["deep-link://new-url", [pathToFileURL(file).href]],
        ["editor-open", { path: file }],
      ]);
      assert.equal(await currentUrl(driver), EDITOR_PAGE);
    } finally {
      await driver.switchTo().window(main);
    }
    assert.equal(await currentUrl(driver), `${app.baseUrl}/boards/y?from=link`, "a file never navigates main");
  });
});
