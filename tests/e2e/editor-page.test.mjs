// The editor page on a real repository: an edit link opens the editor window on a
// changed file, the side bar lists the changes and the files, the file shows in the
// code editor, a save reaches the disk, and the changed list opens the diff against
// the base.
import assert from "node:assert/strict";
import fs from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { applicationBinary } from "./lib/app.mjs";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { waitForUrl } from "./lib/page.mjs";
import { startProcess } from "./lib/processes.mjs";
import { waitFor, withTimeout } from "./lib/wait.mjs";

const EDITOR_PAGE = "tessvane-app://localhost/editor.html";
const B_JS = 'import { c } from "./c";\nexport const b = c;\n';
const RANKED = ["src/editor.rs", "docs/EDITING.md", "web/editor.html", "src/main/edit/x.rs", "e/d/i/t.txt"];

// What the page shows, read in the page: the side bar's rows, the tabs and, through
// the editor component's own module, the editors and their buffers.
const PAGE_STATE = `
  const rows = (id) => [...document.querySelectorAll("#" + id + " .row")].map((r) => r.dataset.path);
  return import("/codeedit-2.mjs").then(({ monaco }) => {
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
      code: code.map((e) => e.getModel() && { path: e.getModel().uri.path, text: e.getModel().getValue() }),
      diff,
    };
  });`;

describe("editor page", { timeout: 120_000 }, () => {
  let env;
  let app;
  let repo;
  let editor;

  async function state() {
    return app.driver.executeScript(PAGE_STATE);
  }

  async function waitForState(check, what) {
    let last;
    try {
      return await waitFor(async () => {
        last = await state();
        return check(last) ? last : null;
      }, { what });
    } catch (error) {
      error.message += `\nlast page state: ${JSON.stringify(last)}`;
      throw error;
    }
  }

  before(async () => {
    repo = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-editor-")));
    fs.mkdirSync(path.join(repo, "src"));
    fs.writeFileSync(path.join(repo, "a.txt"), "first\n");
    fs.writeFileSync(path.join(repo, "src", "b.js"), B_JS);
    fs.writeFileSync(path.join(repo, "src", "c.ts"), "export const c = 2;\n");
    // The file finder's ranking example, best first for the query "edit".
    for (const file of RANKED) {
      fs.mkdirSync(path.join(repo, path.dirname(file)), { recursive: true });
      fs.writeFileSync(path.join(repo, file), "x\n");
    }
    git(repo, "init", "-q", "-b", "main");
    git(repo, "add", ".");
    git(repo, "commit", "-q", "-m", "first");
    // A branch with a commit of its own: against the merge base with main it shows that
    // commit's change too, against HEAD only the uncommitted ones.
    git(repo, "checkout", "-q", "-b", "feature");
    fs.writeFileSync(path.join(repo, "src", "c.ts"), "export const c = 3;\n");
    git(repo, "commit", "-q", "-am", "second");
    fs.writeFileSync(path.join(repo, "a.txt"), "first\nsecond\n");
    fs.writeFileSync(path.join(repo, "new.txt"), "new\n");

    env = await startEnvironment();
    app = await env.launch({ env: { TESSVANE_TOKEN: "test-token" } });
    const main = await app.driver.getWindowHandle();
    // A second launch hands the edit link to the running instance, as a click would.
    const child = startProcess("edit-link", applicationBinary(),
      [`tessvane://edit?path=${encodeURIComponent(path.join(repo, "a.txt"))}`],
      { env: { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl }, logDir: app.logs });
    await withTimeout(child.exited, 15_000, "the second launch to hand over and exit");
    const handles = await waitFor(async () => {
      const all = await app.driver.getAllWindowHandles();
      return all.length === 2 ? all : null;
    }, { what: "the editor window" });
    editor = handles.find((handle) => handle !== main);
    await app.driver.switchTo().window(editor);
    await waitForUrl(app.driver, EDITOR_PAGE);
  });
  after(async () => {
    await env?.stop();
    if (repo) fs.rmSync(repo, { recursive: true, force: true });
  });

  test("the request loads the repository into the bars and opens its file in the code editor", async () => {
    const shown = await waitForState((s) => s.code.length === 1 && s.code[0] && s.changed.length === 3 && s.tabs.length === 1,
      "the repository and a.txt on screen");
    assert.equal(shown.proj, path.basename(repo));
    assert.equal(shown.wt, "feature");
    assert.equal(shown.changedCount, "(3)");
    assert.deepEqual(shown.changed, ["a.txt", "src/c.ts", "new.txt"], "diff entries first, untracked after them");
    assert.deepEqual(shown.tree, ["docs/", "e/", "src/", "web/", "a.txt", "new.txt"],
      "folders before files, folders collapsed");
    assert.deepEqual(shown.tabs, [{ title: "a.txt", cls: "tab on" }]);
    assert.equal(shown.emptyShown, false);
    assert.deepEqual(shown.code, [{ path: path.join(repo, "a.txt"), text: "first\nsecond\n" }]);
    assert.deepEqual(shown.diff, []);

    const png = await app.driver.takeScreenshot();
    fs.writeFileSync(path.join(app.logs, "editor-code.png"), Buffer.from(png, "base64"));
  });

  test("an edit marks the tab dirty and Ctrl+S writes it to the disk", async () => {
    const { driver } = app;
    await driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        monaco.editor.getModel(monaco.Uri.file(arguments[0])).setValue("edited\\n");
        return true;
      });`, path.join(repo, "a.txt"));
    await waitForState((s) => s.tabs[0]?.cls === "tab on dirty", "the dirty mark");

    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor(() => fs.readFileSync(path.join(repo, "a.txt"), "utf8") === "edited\n", { what: "the saved file" });
    await waitForState((s) => s.tabs[0]?.cls === "tab on", "the dirty mark to clear");
  });

  test("a modified file in the changed list opens the diff against the base, and the tree expands", async () => {
    const { driver } = app;
    await driver.findElement(By.css('#changed .row[data-path="a.txt"]')).click();
    const diff = await waitForState((s) => s.diff.length === 1 && s.diff[0], "the diff editor");
    assert.deepEqual(diff.diff, [{ original: "first\n", modified: "edited\n" }]);
    assert.deepEqual(diff.code.filter(Boolean), [], "one editor instance at a time");
    fs.writeFileSync(path.join(app.logs, "editor-diff.png"), Buffer.from(await driver.takeScreenshot(), "base64"));

    await driver.findElement(By.css('#tree .row[data-path="src/"]')).click();
    await waitForState((s) => s.tree.join() === "docs/,e/,src/,src/main/,src/b.js,src/c.ts,src/editor.rs,web/,a.txt,new.txt", "the expanded folder");
    await driver.findElement(By.css('#tree .row[data-path="src/b.js"]')).click();
    const opened = await waitForState((s) => s.tabs.length === 2 && s.code.length === 1 && s.code[0],
      "src/b.js in the code editor");
    assert.deepEqual(opened.code, [{ path: path.join(repo, "src", "b.js"), text: B_JS }]);
    assert.deepEqual(opened.tabs.map((t) => t.cls), ["tab", "tab on"]);

    const png = await driver.takeScreenshot();
    fs.writeFileSync(path.join(app.logs, "editor-tree.png"), Buffer.from(png, "base64"));
  });

  test("a relative import is a link that opens its file with Ctrl+click", async () => {
    const { driver } = app;
    const link = await waitFor(async () => {
      const found = await driver.findElements(By.css("#editor .detected-link"));
      return found.length ? found[0] : null;
    }, { what: "the link over ./c" });
    assert.equal(await link.getText(), "./c");
    await driver.actions().keyDown(Key.CONTROL).click(link).keyUp(Key.CONTROL).perform();
    const opened = await waitForState((s) => s.tabs.length === 3 && s.code[0]?.path.endsWith("/c.ts"),
      "src/c.ts in the code editor");
    assert.deepEqual(opened.tabs.map((t) => t.title), ["a.txt", "src/b.js", "src/c.ts"]);
  });

  test("Ctrl+P ranks the files for a query, and the arrow keys and Enter pick one", async () => {
    const { driver } = app;
    await driver.actions().keyDown(Key.CONTROL).sendKeys("p").keyUp(Key.CONTROL).perform();
    const input = await driver.findElement(By.id("pinput"));
    await waitFor(async () => (await driver.executeScript(
      "return document.activeElement === document.getElementById('pinput');")), { what: "the palette's input" });
    assert.equal(await input.getAttribute("placeholder"), "jump to file…");
    await input.sendKeys("ed it");
    const rows = await waitFor(async () => {
      const texts = await driver.executeScript(
        "return [...document.querySelectorAll('#plist .row')].map((r) => r.textContent + (r.classList.contains('sel') ? '*' : ''));");
      return texts.length === RANKED.length ? texts : null;
    }, { what: "the ranked rows" });
    assert.deepEqual(rows, [RANKED[0] + "*", ...RANKED.slice(1)]);
    await input.sendKeys(Key.ARROW_DOWN, Key.ENTER);
    const opened = await waitForState((s) => s.code[0]?.path.endsWith("/docs/EDITING.md"), "docs/EDITING.md");
    assert.equal(opened.tabs.at(-1).cls, "tab on");
    assert.equal(await driver.executeScript("return document.getElementById('palette').classList.contains('open');"), false);
  });

  test("closing a dirty tab asks first, and a no keeps it", async () => {
    const { driver } = app;
    await driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        monaco.editor.getModel(monaco.Uri.file(arguments[0])).setValue("unsaved\\n");
        return true;
      });`, path.join(repo, "docs", "EDITING.md"));
    const closeLast = async () => {
      const tabs = await driver.findElements(By.css("#tabs .tab .x"));
      await tabs.at(-1).click();
    };
    await closeLast();
    const question = await waitFor(async () => driver.executeScript(
      "const d = document.getElementById('dialog'); return d.classList.contains('open') && document.getElementById('dialog-text').textContent;"),
    { what: "the close question" });
    assert.equal(question, "docs/EDITING.md has unsaved changes — close anyway?");
    await driver.findElement(By.id("dialog-no")).click();
    let shown = await state();
    assert.equal(shown.tabs.length, 4);
    assert.equal(shown.tabs.at(-1).cls, "tab on dirty");

    await closeLast();
    await waitFor(async () => driver.executeScript("return document.getElementById('dialog').classList.contains('open');"),
      { what: "the close question again" });
    await driver.findElement(By.id("dialog-yes")).click();
    shown = await waitForState((s) => s.tabs.length === 3, "the tab to close");
    assert.deepEqual(shown.tabs.map((t) => t.cls), ["tab", "tab", "tab on"], "the new last tab is shown");
    assert.equal(fs.readFileSync(path.join(repo, "docs", "EDITING.md"), "utf8"), "x\n");
  });

  test("vs HEAD leaves out the branch's commits, and a project not in the registry opens the picker", async () => {
    const { driver } = app;
    assert.equal(await driver.findElement(By.id("base-pr")).getText(), "vs main");
    await driver.findElement(By.id("base-head")).click();
    const head = await waitForState((s) => s.changed.length === 2, "the changed list against HEAD");
    assert.deepEqual(head.changed, ["a.txt", "new.txt"]);
    assert.equal(head.changedCount, "(2)");
    assert.equal(await driver.executeScript(
      "return ['base-pr', 'base-head'].map((id) => document.getElementById(id).className).join();"), ",on");

    await driver.executeScript(
      "return window.__TESSVANE__.event.emit('editor-open', { project: 'Nowhere' }).then(() => true);");
    const placeholder = await waitFor(async () => driver.executeScript(
      "return document.getElementById('palette').classList.contains('open') && document.getElementById('pinput').placeholder;"),
    { what: "the project picker" });
    assert.equal(placeholder, 'project "Nowhere" not in the registry — pick one');
    await driver.findElement(By.id("pinput")).sendKeys(Key.ESCAPE);
    assert.equal(await driver.executeScript("return document.getElementById('palette').classList.contains('open');"), false);
  });

  test("a card's artifact opens in a tab of its own, saves to the card and reloads from the saved address", async () => {
    const { driver } = app;
    app.service.setFile("/files/report-7.html", "<p>seven</p>\n");
    await driver.executeScript(
      "return window.__TESSVANE__.event.emit('editor-open', arguments[0]).then(() => true);",
      { artifact: 7, src: `${app.baseUrl}/files/report-7.html`, title: "Report" });
    const opened = await waitForState((s) => s.tabs.at(-1)?.title === "Report.html" && s.code[0]?.text === "<p>seven</p>\n",
      "the artifact tab");
    assert.equal(opened.tabs.at(-1).cls, "tab on");
    assert.equal(await driver.executeScript("return document.querySelectorAll('#tabs .tab.on .face').length;"), 0,
      "an artifact has no diff face");

    await driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        monaco.editor.getModel(monaco.Uri.file("artifact:7")).setValue("<p>edited</p>\\n");
        return true;
      });`);
    await driver.actions().keyDown(Key.CONTROL).sendKeys("s").keyUp(Key.CONTROL).perform();
    await waitFor(() => app.service.file("/files/cards/7.html") === "<p>edited</p>\n", { what: "the saved artifact" });
    await waitForState((s) => s.tabs.at(-1)?.cls === "tab on", "the dirty mark to clear");

    await driver.findElement(By.id("reload")).click();
    await waitFor(() => app.service.log().some((entry) => entry.path === "/files/cards/7.html"),
      { what: "the reload to fetch the saved address" });
    await waitForState((s) => s.code[0]?.text === "<p>edited</p>\n", "the reloaded artifact");
  });
});
