// The editor window never leaves the editor page, whose buffers hold unsaved work: a
// board link navigates a main window even while the editor has the focus, and a
// pop-up or a link of the editor page goes to the system opener.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { makeUnsavedEdit } from "./lib/editor-window.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { startOtherHost, untilFilterInPlace } from "./lib/other-host.mjs";
import { click, currentUrl, waitForUrl } from "./lib/page.mjs";
import { launchAgain } from "./lib/second-launch.mjs";
import { waitFor } from "./lib/wait.mjs";
import { xdotool as runXdotool } from "./lib/xdotool.mjs";

const EDITOR_PAGE = "tessvane-app://localhost/editor.html";
const EDITOR_TITLE = "Tessvane — Editor";
const UNSAVED = "an edit not saved yet\n";
const SENTINEL = "mailto:someone@example.com";

// The editor page's tabs and the text of the file's buffer, read through the editor
// component's own module.
const EDITOR_STATE = `
  return import("/codeedit-2.mjs").then(({ monaco }) => ({
    tabs: [...document.querySelectorAll("#tabs .tab")].map((t) => ({ title: t.title, cls: t.className })),
    text: monaco.editor.getModel(monaco.Uri.file(arguments[0]))?.getValue() ?? null,
    kept: window.keptDocument === true,
  }));`;

describe("the editor window", { timeout: 180_000 }, () => {
  let env;
  let app;
  let other;
  let file;
  let main;
  let editor;
  const xdotool = (...args) => runXdotool(env, ...args);

  async function inEditor(body) {
    await app.driver.switchTo().window(editor);
    try {
      return await body(app.driver);
    } finally {
      await app.driver.switchTo().window(main);
    }
  }

  const editorState = (driver) => driver.executeScript(EDITOR_STATE, file);

  async function assertEditorUntouched(driver) {
    assert.equal(await currentUrl(driver), EDITOR_PAGE);
    assert.deepEqual(await editorState(driver), {
      tabs: [{ title: "notes.txt", cls: "tab on dirty" }],
      text: UNSAVED,
      kept: true,
    }, "the same editor page, with its unsaved edit");
  }

  before(async () => {
    env = await startEnvironment({ openbox: true });
    other = await startOtherHost();
    app = await env.launch();
    await waitForUrl(app.driver, `${app.baseUrl}/`);
    main = await app.driver.getWindowHandle();

    file = path.join(app.desktop.home, "notes.txt");
    fs.writeFileSync(file, "notes\n");
    await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(file)}`);
    const handles = await waitFor(async () => {
      const all = await app.driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "the editor window" });
    editor = handles.find((handle) => handle !== main);
    await inEditor(async (driver) => {
      await waitForUrl(driver, EDITOR_PAGE);
      await waitFor(async () => (await editorState(driver)).text === "notes\n", { what: "notes.txt in the editor" });
      await untilFilterInPlace(app, driver, other);
      await makeUnsavedEdit(driver, file, UNSAVED);
      await waitFor(async () => (await editorState(driver)).tabs[0]?.cls === "tab on dirty", { what: "the dirty mark" });
    });
  });
  after(async () => {
    await env?.stop();
    await other?.stop();
  });

  test("a board link while the editor has the focus navigates main and leaves the editor as it was", async () => {
    const [editorId] = (await xdotool("search", "--onlyvisible", "--name", EDITOR_TITLE)).split("\n");
    assert.ok(editorId, "the editor window is on screen");
    await xdotool("windowactivate", "--sync", editorId);
    await waitFor(async () => (await xdotool("getactivewindow")) === editorId, { what: "the editor to have the focus" });

    await launchAgain(env, app, "tessvane://boards/beta");
    await waitForUrl(app.driver, `${app.baseUrl}/boards/beta`);
    await inEditor(assertEditorUntouched);
  });

  // Controls added to the editor page for the test, each clicked as a user would.
  // The editor component opens the links in code with window.open(url, "_blank").
  const leaving = [
    { name: "window.open", control: "popup", make: "button" },
    { name: "a link", control: "link", make: "a" },
  ];
  for (const { name, control, make } of leaving) {
    test(`${name} of the editor page goes to the opener and the editor page stays`, async () => {
      const away = `${other.url}/from-editor-${control}`;
      const before = app.openedUrls().length;
      const heard = other.requests().length;
      await inEditor(async (driver) => {
        await driver.executeScript(`
          const [id, make, away, sentinel] = arguments;
          for (const [suffix, url] of [["away", away], ["sentinel", sentinel]]) {
            const element = document.createElement(make);
            element.id = id + "-" + suffix;
            element.textContent = id + " " + suffix;
            element.style.cssText = "position:fixed;left:" + (suffix === "away" ? 0 : 160) + "px;top:0;z-index:99999;background:#fff";
            if (make === "a") element.href = url;
            else element.addEventListener("click", () => window.open(url, "_blank"));
            document.body.append(element);
          }`, control, make, away, SENTINEL);
        await click(driver, `${control}-away`);
        await click(driver, `${control}-sentinel`);
        const opened = await waitFor(() => {
          const all = app.openedUrls().slice(before);
          return all.includes(SENTINEL) && all.includes(away) ? all : null;
        }, { what: `the opener to receive ${away} and the sentinel` });
        assert.deepEqual(opened.sort(), [away, SENTINEL].sort(), "each handed over once");
        await assertEditorUntouched(driver);
        assert.equal((await driver.getAllWindowHandles()).length, 2, "no new window");
      });
      assert.deepEqual(other.requests().slice(heard), [], "nothing was sent from the window");
    });
  }

  test("a pop-up of an embedded page never replaces the editor page", async () => {
    const before = app.openedUrls().length;
    await inEditor(async (driver) => {
      await driver.executeScript(`
        for (const [id, url] of [["embedded", "tessvane-app://localhost/index.html"], ["after", arguments[0]]]) {
          const button = document.createElement("button");
          button.id = "popup-" + id;
          button.textContent = id;
          button.style.cssText = "position:fixed;left:" + (id === "embedded" ? 0 : 160) + "px;top:40px;z-index:99999";
          button.addEventListener("click", () => window.open(url, "_blank"));
          document.body.append(button);
        }`, SENTINEL);
      await click(driver, "popup-embedded");
      await click(driver, "popup-after");
      await waitFor(() => app.openedUrls().slice(before).includes(SENTINEL), { what: "the sentinel at the opener" });
      assert.deepEqual(app.openedUrls().slice(before), [SENTINEL]);
      await assertEditorUntouched(driver);
    });
  });
});
