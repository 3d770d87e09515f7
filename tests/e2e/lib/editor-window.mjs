// The editor window of a running application, opened as a user opens it: a second
// launch with an edit link hands the link over to the running instance.
import { Key } from "selenium-webdriver";
import { applicationBinary } from "./app.mjs";
import { waitForUrl } from "./page.mjs";
import { startProcess } from "./processes.mjs";
import { waitFor, withTimeout } from "./wait.mjs";

export const EDITOR_PAGE = "tessvane-app://localhost/editor.html";

// What the editor page shows, read in the page: the bars, the side bar's rows, the
// tabs, the in-page dialog and, through the editor component's own module, the
// editors and their buffers. It is read in a task of its own, so never halfway through
// the page's handling of an answer (the steps between two of its awaits would
// otherwise show).
export const EDITOR_PAGE_STATE = `
  const rows = (id) => [...document.querySelectorAll("#" + id + " .row")].map((r) => r.dataset.path);
  const inOwnTask = (read) => new Promise((resolve) => setTimeout(() => resolve(read())));
  return import("/codeedit-2.mjs").then(({ monaco }) => inOwnTask(() => {
    const code = monaco.editor.getEditors().filter((e) => !e.getContainerDomNode().closest(".monaco-diff-editor"));
    const diff = monaco.editor.getDiffEditors().map((d) => d.getModel())
      .map((m) => m && { original: m.original.getValue(), modified: m.modified.getValue() });
    return {
      proj: document.getElementById("proj").textContent,
      wt: document.getElementById("wt").textContent,
      changedCount: document.getElementById("changed-n").textContent,
      changed: rows("changed"),
      tree: rows("tree"),
      tabs: [...document.querySelectorAll("#tabs .tab")].map((t) => ({ title: t.title, cls: t.className })),
      emptyShown: !document.getElementById("empty").hidden,
      paletteOpen: document.getElementById("palette").classList.contains("open"),
      dialogOpen: document.getElementById("dialog").classList.contains("open"),
      dialogText: document.getElementById("dialog").classList.contains("open")
        ? document.getElementById("dialog-text").textContent : null,
      code: code.map((e) => e.getModel() && {
        path: e.getModel().uri.path,
        text: e.getModel().getValue(),
        model: e.getModel().id,
        line: e.getPosition().lineNumber,
        column: e.getPosition().column,
        scrollTop: e.getScrollTop(),
      }),
      diff,
    };
  }));`;

/**
 * Opens the editor window of `app` (a run of `env`) with an edit link for the path
 * `target` and switches the driver to it, within `timeout` ms for each step.
 */
export async function openEditorWindow(env, app, target, { timeout = 15_000 } = {}) {
  const main = await app.driver.getWindowHandle();
  const child = startProcess("edit-link", applicationBinary(),
    [`tessvane://edit?path=${encodeURIComponent(target)}`],
    { env: { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl }, logDir: app.logs });
  await withTimeout(child.exited, timeout, "the second launch to hand over and exit");
  const handles = await waitFor(async () => {
    const all = await app.driver.getAllWindowHandles();
    return all.length === 2 ? all : null;
  }, { what: "the editor window", timeout, interval: 20 });
  await app.driver.switchTo().window(handles.find((handle) => handle !== main));
  await waitForUrl(app.driver, EDITOR_PAGE, { timeout });
}

/**
 * Polls what the page script `read` answers until `check` accepts it, and returns it;
 * a time-out's message names `what` and the last answer seen.
 */
export async function waitForPageState(driver, read, check, what, { timeout = 20_000 } = {}) {
  let last;
  try {
    return await waitFor(async () => {
      last = await driver.executeScript(read);
      return check(last) ? last : null;
    }, { what, timeout });
  } catch (error) {
    error.message += `\nlast page state: ${JSON.stringify(last)}`;
    throw error;
  }
}

/**
 * Resolves once everything that a finished user action started has had its turn: two
 * frames drawn and a command's round trip through the native side.
 */
export async function settlePage(driver) {
  await driver.executeScript(`
    return new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)))
      .then(() => window.__TESSVANE__.core.invoke("is_dir", { path: "/" }))
      .then(() => true);`);
}

/**
 * Gives the buffer of the open file `file` the text `text` without saving it, and marks
 * the editor page's document so that a reload of it shows.
 */
export function makeUnsavedEdit(driver, file, text) {
  return driver.executeScript(`
    window.keptDocument = true;
    return import("/codeedit-2.mjs").then(({ monaco }) => {
      monaco.editor.getModel(monaco.Uri.file(arguments[0])).setValue(arguments[1]);
    });`, file, text);
}

/** Hands the editor page the request REQ as the event a link or a dropped file brings. */
export async function requestEditor(driver, req) {
  await driver.executeScript(
    "return window.__TESSVANE__.event.emit('editor-open', arguments[0]).then(() => true);", req);
}

/** Gives the buffer of the tab whose identity is ABS the text TEXT, as an edit would. */
export async function setBuffer(driver, abs, text) {
  await driver.executeScript(`
    return import("/codeedit-2.mjs").then(({ monaco }) => {
      monaco.editor.getModel(monaco.Uri.file(arguments[0])).setValue(arguments[1]);
      return true;
    });`, abs, text);
}

/** Presses KEY with Ctrl held, as the user does. */
export async function pressCtrl(driver, key) {
  await driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
}
