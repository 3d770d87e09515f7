// Deep links reach the running application: the link it was started with is the first
// board that `main` shows, a later launch of the program hands its arguments over to
// the running instance and exits, an edit link opens the editor window on its request,
// and files given on the command line (paths or file URLs on this machine) open in the
// editor. Every test starts an application run of its own.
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

describe("deep links", { timeout: 280_000 }, () => {
  let env;
  let launches = 0;

  before(async () => {
    env = await startEnvironment();
  });
  after(async () => {
    await env?.stop();
  });

  async function withApp(options, body) {
    const app = await env.launch(options);
    try {
      await body(app);
    } finally {
      await app.stop();
    }
  }

  // A later launch of the program in the same session, as a click on a link or a
  // file opened with it would start it: it hands its arguments to the running
  // instance and ends. The running instance has handled them once it has ended.
  async function launchAgain(app, args, { cwd } = {}) {
    const appEnv = { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl };
    const child = startProcess(`second-launch-${++launches}`, applicationBinary(), args,
      { env: appEnv, logDir: app.logs, cwd });
    const exit = await withTimeout(child.exited, 15_000, "the second launch to hand over and exit");
    assert.deepEqual({ code: exit.code, signal: exit.signal }, { code: 0, signal: null });
  }

  // Text files, by name, in a new folder of the test's own.
  function textFiles(...names) {
    const folder = fs.mkdtempSync(path.join(env.root, "files-"));
    return names.map((name) => {
      const file = path.join(folder, name);
      fs.writeFileSync(file, `${name}\n`);
      return file;
    });
  }

  async function boardShown(app) {
    await waitForUrl(app.driver, (url) => url.startsWith(`${app.baseUrl}/`));
    return currentUrl(app.driver);
  }

  // The handle of the editor window, once it is there beside `main`.
  async function editorWindow(driver, main) {
    const handles = await waitFor(async () => {
      const all = await driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "the editor window" });
    return handles.find((handle) => handle !== main);
  }

  async function inWindow(driver, handle, body) {
    const back = await driver.getWindowHandle();
    await driver.switchTo().window(handle);
    try {
      return await body();
    } finally {
      await driver.switchTo().window(back);
    }
  }

  const tabTitles = (driver) => driver.executeScript(
    "return [...document.querySelectorAll('#tabs .tab')].map((tab) => tab.title);");

  function waitForTabs(driver, wanted) {
    const shown = (titles) => JSON.stringify(titles);
    return waitFor(async () => {
      const titles = await tabTitles(driver);
      if (shown(titles) !== shown(wanted)) throw new Error(`the tabs are ${JSON.stringify(titles)}`);
      return titles;
    }, { what: `the editor's tabs to be ${JSON.stringify(wanted)}` });
  }

  test("main shows the start-up link's board after the splash page", async () => {
    await withApp({ args: ["tessvane://boards/x"] }, async (app) => {
      await waitForUrl(app.driver, `${app.baseUrl}/boards/x`);
      // The window can name the address before the service has read the request.
      const boardRequests = () => app.service.log().map((entry) => entry.path).filter((p) => p === "/" || p.startsWith("/boards/"));
      await waitFor(() => boardRequests().includes("/boards/x"), { what: "the service to have the board's request" });
      assert.deepEqual(boardRequests(), ["/boards/x"], "the base address is never shown first");
    });
  });

  test("a second launch with a board link navigates main there", async () => {
    await withApp({}, async (app) => {
      await boardShown(app);
      await launchAgain(app, ["tessvane://boards/y?from=link"]);
      await waitForUrl(app.driver, `${app.baseUrl}/boards/y?from=link`);
      assert.equal((await app.driver.getAllWindowHandles()).length, 1, "no new window");
    });
  });

  // Every board link form reaches the window as its board address; a link whose text,
  // glued onto the base address, would begin another host brings the base address.
  test("a second launch's board links navigate main to their board addresses", async () => {
    await withApp({}, async (app) => {
      const base = app.baseUrl;
      const { port } = new URL(base);
      const rows = [
        ["tessvane://boards/x?y=1#top", `${base}/boards/x?y=1#top`],
        ["tessvane://boards?", `${base}/boards?`],
        ["tessvane://EDIT?path=/x", `${base}/EDIT?path=/x`],
        ["tessvane:/", `${base}/`],
        ["tessvane:", `${base}/`],
        ["tessvane:boards/x", `${base}/`],
        [`HTTP://127.0.0.1:${port}/boards/x/../y`, `${base}/boards/y`],
        [`http://localhost:${port}/boards/x`, `${base}/`],
        ["tessvane:@example.invalid/phish", `${base}/`],
        ["tessvane:.attacker.example/login", `${base}/`],
        ["tessvane:-evil.example/x", `${base}/`],
      ];
      await boardShown(app);
      for (const [link, shown] of rows) {
        await app.driver.get(`${base}/boards/alpha`);
        await launchAgain(app, [link]);
        await waitForUrl(app.driver, shown);
      }
      assert.deepEqual(app.openedUrls(), [], "nothing went to the system opener");
    });
  });

  test("a second launch with an edit link opens the editor window on its request", async () => {
    await withApp({}, async (app) => {
      const { driver } = app;
      const board = await boardShown(app);
      const [file] = textFiles("notes.txt");
      await launchAgain(app, [`tessvane://edit?path=${encodeURIComponent(file)}&hint=a+b`]);

      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, async () => {
        await waitForUrl(driver, EDITOR_PAGE);
        assert.equal(await driver.getTitle(), "Tessvane — Editor");
        // The page takes the pending request itself at start and opens the file it names.
        await waitForTabs(driver, ["notes.txt"]);
        assert.deepEqual(await invoke(driver, "editor_take_request"), { ok: true, value: null });
      });
      assert.equal(await currentUrl(driver), board, "main keeps its board");
    });
  });

  test("a file handed over reaches the pages as a new URL list and the editor by its event", async () => {
    await withApp({}, async (app) => {
      const { driver } = app;
      const board = await boardShown(app);
      const [first, file] = textFiles("first.txt", "notes.txt");
      await launchAgain(app, [first]);
      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, async () => {
        await waitForTabs(driver, ["first.txt"]);
        await driver.executeScript(`
          window.seen = [];
          const { listen } = window.__TESSVANE__.event;
          return Promise.all([
            listen("deep-link://new-url", (event) => window.seen.push(["deep-link://new-url", event.payload])),
            listen("editor-open", (event) => window.seen.push(["editor-open", event.payload])),
          ]).then(() => true);`);
        await launchAgain(app, [file]);
        const seen = await waitFor(async () => {
          const all = await driver.executeScript("return window.seen;");
          return all.length >= 2 ? all : null;
        }, { what: "both events in the editor page" });
        assert.deepEqual(seen, [
          ["deep-link://new-url", [pathToFileURL(file).href]],
          ["editor-open", { path: file }],
        ]);
        await waitForTabs(driver, ["first.txt", "notes.txt"]);
        assert.equal(await currentUrl(driver), EDITOR_PAGE);
      });
      assert.equal(await currentUrl(driver), board, "a file never navigates main");
    });
  });

  test("a file URL naming another host opens nothing; on localhost or without a host it opens", async () => {
    await withApp({}, async (app) => {
      const { driver } = app;
      await boardShown(app);
      const [elsewhere, local, plain] = textFiles("elsewhere.txt", "local.txt", "plain.txt");
      await launchAgain(app, [`file://otherhost${elsewhere}`]);
      assert.equal((await driver.getAllWindowHandles()).length, 1, "no editor window");

      await launchAgain(app, [`file://localhost${local}`]);
      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, () => waitForTabs(driver, ["local.txt"]));
      await launchAgain(app, [`file://OtherHost${elsewhere}`, pathToFileURL(plain).href]);
      await inWindow(driver, editor, () => waitForTabs(driver, ["local.txt", "plain.txt"]));
    });
  });

  test("the start-up list opens no file URL naming another host", async () => {
    const [elsewhere, local, later] = textFiles("elsewhere.txt", "local.txt", "later.txt");
    await withApp({ args: [`file://otherhost${elsewhere}`, `file://localhost${local}`] }, async (app) => {
      const { driver } = app;
      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, () => waitForTabs(driver, ["local.txt"]));
      // A later file is the point by which anything of the start-up list has arrived.
      await launchAgain(app, [later]);
      await inWindow(driver, editor, () => waitForTabs(driver, ["local.txt", "later.txt"]));
    });
  });

  test("files given at start-up all open, in order", async () => {
    const files = textFiles("a.txt", "b.txt", "c.txt");
    await withApp({ args: files }, async (app) => {
      const { driver } = app;
      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, () => waitForTabs(driver, ["a.txt", "b.txt", "c.txt"]));
    });
  });

  test("a second launch's relative paths open from its own folder, all of them, in order", async () => {
    await withApp({}, async (app) => {
      const { driver } = app;
      await boardShown(app);
      const [first] = textFiles("a b.txt", "b.txt");
      await launchAgain(app, ["a b.txt", "./b.txt"], { cwd: path.dirname(first) });
      const editor = await editorWindow(driver, await driver.getWindowHandle());
      await inWindow(driver, editor, () => waitForTabs(driver, ["a b.txt", "b.txt"]));
    });
  });
});
