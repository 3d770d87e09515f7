// The editor page on real repositories: an edit link opens the editor window on a
// changed file, the side bar lists the changes and the files, the file shows in the
// code editor, a save reaches the disk, the changed list opens the diff against the
// base, and the file finder, tabs, reload and artifacts behave as a user expects.
// Every test starts from a freshly loaded page and a repository of its own.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import {
  EDITOR_PAGE, EDITOR_PAGE_STATE, openEditorWindow, settlePage, waitForPageState, pressCtrl as pressCtrlIn, requestEditor,
  setBuffer as setBufferOf,
} from "./lib/editor-window.mjs";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { waitForUrl } from "./lib/page.mjs";
import { waitFor, withTimeout } from "./lib/wait.mjs";
const B_JS = 'import { c } from "./c";\nexport const b = c;\n';
const RANKED = ["src/editor.rs", "docs/EDITING.md", "web/editor.html", "src/main/edit/x.rs", "e/d/i/t.txt"];
const TEST_TIMEOUT = 90_000;

// A picture of the window for the logs, not a check. WebDriver's snapshot of a page
// painted without GL compositing sometimes never answers on a loaded machine, so it
// is given a few seconds and otherwise left out.
async function keepScreenshot(driver, file) {
  try {
    const png = await withTimeout(driver.takeScreenshot(), 10_000, `a screenshot for ${path.basename(file)}`);
    fs.writeFileSync(file, Buffer.from(png, "base64"));
  } catch (error) {
    console.error(`screenshot left out: ${error.message}`);
  }
}

// The standard fixture: a branch "feature" with a commit of its own over "main", an
// uncommitted change and an untracked file. Against the merge base with main the
// changed list shows the branch's commit too, against HEAD only the uncommitted ones.
function makeRepo(extra = {}) {
  const repo = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-editor-")));
  const write = (file, text) => {
    fs.mkdirSync(path.join(repo, path.dirname(file)), { recursive: true });
    fs.writeFileSync(path.join(repo, file), text);
  };
  write("a.txt", "first\n");
  write("src/b.js", B_JS);
  write("src/c.ts", "export const c = 2;\n");
  // The file finder's ranking example, best first for the query "edit".
  for (const file of RANKED) write(file, "x\n");
  for (const [file, text] of Object.entries(extra)) write(file, text);
  git(repo, "init", "-q", "-b", "main");
  git(repo, "add", ".");
  git(repo, "commit", "-q", "-m", "first");
  git(repo, "checkout", "-q", "-b", "feature");
  write("src/c.ts", "export const c = 3;\n");
  git(repo, "commit", "-q", "-am", "second");
  write("a.txt", "first\nsecond\n");
  write("new.txt", "new\n");
  return repo;
}

describe("editor page", () => {
  let env;
  let app = null;
  const folders = [];

  const repoFor = (extra) => {
    const repo = makeRepo(extra);
    folders.push(repo);
    return repo;
  };

  async function state() {
    return app.driver.executeScript(EDITOR_PAGE_STATE);
  }

  const waitForState = (check, what) => waitForPageState(app.driver, EDITOR_PAGE_STATE, check, what);

  // The state once everything that a finished user action started has had its turn.
  async function settledState() {
    await settlePage(app.driver);
    return state();
  }

  // A new application run whose editor window a second launch opens with an edit
  // link for TARGET, as a click on the link would.
  async function launchWithLink(target) {
    if (app) await app.stop();
    app = null;
    app = await env.launch({ env: { TESSVANE_TOKEN: "test-token" } });
    await openEditorWindow(env, app, target);
  }

  // The editor page loaded afresh with nothing pending: it opens the project picker,
  // which is closed again so that the page waits with nothing open.
  async function freshEditor() {
    if (!app) {
      const idle = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-idle-")));
      folders.push(idle);
      await launchWithLink(idle);
    }
    await app.driver.navigate().refresh();
    await waitForUrl(app.driver, EDITOR_PAGE);
    const placeholder = await waitFor(async () => app.driver.executeScript(
      "return document.getElementById('palette').classList.contains('open') && document.getElementById('pinput').placeholder;"),
    { what: "the project picker of a page started with nothing pending", timeout: 20_000 });
    assert.equal(placeholder, "open project…");
    await app.driver.findElement(By.id("pinput")).sendKeys(Key.ESCAPE);
    await waitForState((s) => !s.paletteOpen && s.tabs.length === 0, "the idle page");
  }

  const request = (req) => requestEditor(app.driver, req);
  const setBuffer = (abs, text) => setBufferOf(app.driver, abs, text);
  const pressCtrl = (key) => pressCtrlIn(app.driver, key);

  async function openFinder() {
    await pressCtrl("p");
    await waitFor(async () => app.driver.executeScript(
      "return document.activeElement === document.getElementById('pinput');"), { what: "the palette's input" });
    return app.driver.findElement(By.id("pinput"));
  }

  async function paletteRows(count) {
    return waitFor(async () => {
      const texts = await app.driver.executeScript(
        "return [...document.querySelectorAll('#plist .row')].map((r) => r.textContent + (r.classList.contains('sel') ? '*' : ''));");
      return texts.length === count ? texts : null;
    }, { what: `${count} rows in the palette` });
  }

  before(async () => {
    env = await startEnvironment();
  });
  after(async () => {
    await env?.stop();
    for (const folder of folders) fs.rmSync(folder, { recursive: true, force: true });
  });

  test("an edit link loads the repository into the bars and opens its file in the code editor", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await launchWithLink(path.join(repo, "a.txt"));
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
    assert.deepEqual(shown.code.map(({ path: p, text }) => ({ path: p, text })),
      [{ path: path.join(repo, "a.txt"), text: "first\nsecond\n" }]);
    assert.deepEqual(shown.diff, []);
    assert.deepEqual(await app.driver.executeScript(
      "return [document.querySelectorAll('[data-icon]').length, document.querySelectorAll('#reload > svg').length];"),
    [0, 1], "the icon placeholder is replaced by its icon");

    await keepScreenshot(app.driver, path.join(app.logs, "editor-code.png"));
  });

  test("an edit marks the tab dirty and Ctrl+S writes it to the disk", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await freshEditor();
    await request({ path: path.join(repo, "a.txt") });
    await waitForState((s) => s.code[0]?.path === path.join(repo, "a.txt"), "a.txt on screen");
    await setBuffer(path.join(repo, "a.txt"), "edited\n");
    await waitForState((s) => s.tabs[0]?.cls === "tab on dirty", "the dirty mark");

    await pressCtrl("s");
    await waitFor(() => fs.readFileSync(path.join(repo, "a.txt"), "utf8") === "edited\n", { what: "the saved file" });
    await waitForState((s) => s.tabs[0]?.cls === "tab on", "the dirty mark to clear");
  });

  test("a modified file in the changed list opens the diff against the base, and the tree expands", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await freshEditor();
    await request({ path: repo });
    await waitForState((s) => s.changed.length === 3, "the repository in the side bar");
    const { driver } = app;
    await driver.findElement(By.css('#changed .row[data-path="a.txt"]')).click();
    const diff = await waitForState((s) => s.diff.length === 1 && s.diff[0], "the diff editor");
    assert.deepEqual(diff.diff, [{ original: "first\n", modified: "first\nsecond\n" }]);
    assert.deepEqual(diff.code.filter(Boolean), [], "one editor instance at a time");
    await keepScreenshot(driver, path.join(app.logs, "editor-diff.png"));

    await driver.findElement(By.css('#tree .row[data-path="src/"]')).click();
    await waitForState((s) => s.tree.join() === "docs/,e/,src/,src/main/,src/b.js,src/c.ts,src/editor.rs,web/,a.txt,new.txt", "the expanded folder");
    await driver.findElement(By.css('#tree .row[data-path="src/b.js"]')).click();
    const opened = await waitForState((s) => s.tabs.length === 2 && s.code.length === 1 && s.code[0],
      "src/b.js in the code editor");
    assert.deepEqual(opened.code.map(({ path: p, text }) => ({ path: p, text })),
      [{ path: path.join(repo, "src", "b.js"), text: B_JS }]);
    assert.deepEqual(opened.tabs.map((t) => t.cls), ["tab", "tab on"]);

    await keepScreenshot(driver, path.join(app.logs, "editor-tree.png"));
  });

  test("a relative import is a link that opens its file with Ctrl+click", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor({ "src/wide.js": `import { c } from "./c"; // ${"😀".repeat(275)}\n` });
    await freshEditor();
    await request({ path: path.join(repo, "src", "b.js") });
    await waitForState((s) => s.code[0]?.path.endsWith("/b.js"), "src/b.js on screen");
    const { driver } = app;
    const link = await waitFor(async () => {
      const found = await driver.findElements(By.css("#editor .detected-link"));
      return found.length ? found[0] : null;
    }, { what: "the link over ./c" });
    assert.equal(await link.getText(), "./c");
    await driver.actions().keyDown(Key.CONTROL).click(link).keyUp(Key.CONTROL).perform();
    const opened = await waitForState((s) => s.tabs.length === 2 && s.code[0]?.path.endsWith("/c.ts"),
      "src/c.ts in the code editor");
    assert.deepEqual(opened.tabs.map((t) => t.title), ["src/b.js", "src/c.ts"]);

    // 303 characters, but 578 UTF-16 units: within the 500-character limit.
    await request({ path: path.join(repo, "src", "wide.js") });
    await waitForState((s) => s.code[0]?.path.endsWith("/wide.js"), "src/wide.js on screen");
    const wide = await waitFor(async () => {
      const found = await driver.findElements(By.css("#editor .detected-link"));
      return found.length ? found[0] : null;
    }, { what: "the link on a line of wide characters" });
    assert.equal(await wide.getText(), "./c");
  });

  test("Ctrl+P ranks the files for a query, and the arrow keys and Enter pick one", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await freshEditor();
    await request({ path: repo });
    await waitForState((s) => s.changed.length === 3, "the repository in the side bar");
    const input = await openFinder();
    assert.equal(await input.getAttribute("placeholder"), "jump to file…");
    await input.sendKeys("ed it");
    assert.deepEqual(await paletteRows(RANKED.length), [RANKED[0] + "*", ...RANKED.slice(1)]);
    await input.sendKeys(Key.ARROW_DOWN, Key.ENTER);
    const opened = await waitForState((s) => s.code[0]?.path.endsWith("/docs/EDITING.md"), "docs/EDITING.md");
    assert.equal(opened.tabs.at(-1).cls, "tab on");
    assert.equal(opened.paletteOpen, false);

    // Enter typed right after the query picks from the query's own list.
    await (await openFinder()).sendKeys("xrs", Key.ENTER);
    const picked = await waitForState((s) => s.tabs.length === 2, "a second tab");
    assert.equal(picked.code[0].path, path.join(repo, "src", "main", "edit", "x.rs"));
  });

  test("the file finder counts characters, not UTF-16 units", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor({ "emoji/bbbbbbq.ts": "b\n", "emoji/😀😀😀😀q.ts": "smile\n" });
    await freshEditor();
    await request({ path: repo });
    await waitForState((s) => s.tree.includes("emoji/"), "the repository in the side bar");
    const input = await openFinder();
    await input.sendKeys("q");
    // Both earn the same hits; the emoji path is the shorter one in characters.
    assert.deepEqual(await paletteRows(2), ["emoji/😀😀😀😀q.ts*", "emoji/bbbbbbq.ts"]);
    // A character outside the basic plane is typed as one character.
    await app.driver.executeScript(`
      const input = document.getElementById("pinput");
      input.value = "😀q";
      input.dispatchEvent(new Event("input"));`);
    assert.deepEqual(await paletteRows(1), ["emoji/😀😀😀😀q.ts*"]);
    await input.sendKeys(Key.ENTER);
    const opened = await waitForState((s) => s.code[0]?.text === "smile\n", "the emoji file");
    assert.equal(opened.code[0].path, path.join(repo, "emoji", "😀😀😀😀q.ts"));
  });

  test("a file is on screen before git answers, and the repository fills in around it", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    // Every git the application runs waits until the gate file exists.
    const bin = fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-gated-git-"));
    folders.push(bin);
    const gate = path.join(bin, "open");
    const realGit = execFileSync("sh", ["-c", "command -v git"], { encoding: "utf8" }).trim();
    fs.writeFileSync(path.join(bin, "git"),
      `#!/bin/sh\nwhile [ ! -e '${gate}' ]; do sleep 0.02; done\nexec '${realGit}' "$@"\n`, { mode: 0o755 });
    if (app) await app.stop();
    app = await env.launch({ env: { TESSVANE_TOKEN: "test-token", PATH: `${bin}:${process.env.PATH}` } });
    await openEditorWindow(env, app, path.join(repo, "src", "b.js"));

    const early = await waitForState((s) => s.code[0]?.text === B_JS, "src/b.js on screen");
    assert.equal(early.proj, "—", "the project is not named before git answers");
    assert.equal(early.wt, "");
    assert.deepEqual(early.tabs, [{ title: "b.js", cls: "tab on" }]);
    assert.deepEqual([early.changed, early.tree], [[], []]);

    fs.writeFileSync(gate, "");
    const filled = await waitForState((s) => s.changed.length === 3 && s.proj === path.basename(repo),
      "the repository around src/b.js");
    assert.equal(filled.wt, "feature");
    assert.deepEqual(filled.tabs, [{ title: "src/b.js", cls: "tab on" }]);
    assert.deepEqual(filled.code.map(({ path: p, text, model }) => ({ path: p, text, model })),
      [{ path: path.join(repo, "src", "b.js"), text: early.code[0].text, model: early.code[0].model }],
      "the same buffer stays on screen");
    // Its import becomes a link once the file list is there, without an edit.
    const link = await waitFor(async () => {
      const found = await app.driver.findElements(By.css("#editor .detected-link"));
      return found.length ? found[0] : null;
    }, { what: "the link over ./c once the file list arrived" });
    assert.equal(await link.getText(), "./c");
    await app.stop();
    app = null;
  });

  // A size that changes after an editor's layout makes it draw the file twice in its
  // first frame: the tab row that appears with the first tab must be there before.
  for (const way of [
    { face: "code", shown: (s) => s.code[0]?.text === B_JS,
      open: (repo) => request({ path: path.join(repo, "src", "b.js") }) },
    { face: "diff", shown: (s) => s.diff[0]?.modified === "first\nsecond\n",
      open: async (repo) => {
        await request({ path: repo });
        await waitForState((s) => s.changed.length === 3, "the repository in the side bar");
        await app.driver.findElement(By.css('#changed .row[data-path="a.txt"]')).click();
      } },
  ]) {
    test(`a file opened into the empty page in the ${way.face} editor is laid out once, at the size it keeps`, { timeout: TEST_TIMEOUT }, async () => {
      const repo = repoFor();
      await freshEditor();
      await app.driver.executeScript(`
        return import("/codeedit-2.mjs").then(({ monaco }) => {
          window.__editorHeights = [];
          monaco.editor.onDidCreateEditor((editor) =>
            editor.onDidLayoutChange((layout) => window.__editorHeights.push(layout.height)));
          return true;
        });`);
      await way.open(repo);
      await waitForState((s) => way.shown(s) && s.proj === path.basename(repo), "the file in its repository");
      await settlePage(app.driver);
      const { heights, height } = await app.driver.executeScript(
        "return { heights: window.__editorHeights, height: document.getElementById('editor').clientHeight };");
      assert.ok(height > 0 && heights.length > 0);
      assert.deepEqual([...new Set(heights.filter((h) => h > 0))], [height], "the heights its editors were laid out at");
    });
  }

  test("the finder's list scrolls with the selection through all 60 results, and a click picks", { timeout: TEST_TIMEOUT }, async () => {
    const extra = {};
    for (let i = 0; i < 80; i += 1) extra[`list/item-${String(i).padStart(2, "0")}.txt`] = `item ${i}\n`;
    const repo = repoFor(extra);
    await freshEditor();
    await request({ path: repo });
    await waitForState((s) => s.tree.includes("list/"), "the repository in the side bar");
    const { driver } = app;
    const input = await openFinder();
    await input.sendKeys("item");
    // Equal scores keep the file list's order; 60 are kept.
    const view = `
      const list = document.getElementById("plist");
      const box = list.getBoundingClientRect();
      const rows = [...list.querySelectorAll(".row")];
      const sel = list.querySelector(".row.sel");
      const at = sel && sel.getBoundingClientRect();
      return { count: rows.length, first: rows[0] && rows[0].textContent, last: rows.at(-1) && rows.at(-1).textContent,
        selected: sel && sel.textContent, inView: Boolean(at && at.top >= box.top - 1 && at.bottom <= box.bottom + 1) };`;
    await waitFor(async () => (await driver.executeScript(view)).selected === "list/item-00.txt", { what: "the ranked list" });
    for (let i = 0; i < 45; i += 1) await input.sendKeys(Key.ARROW_DOWN);
    const down = await waitFor(async () => {
      const shown = await driver.executeScript(view);
      return shown.selected === "list/item-45.txt" ? shown : null;
    }, { what: "the selection 45 rows down" });
    assert.ok(down.inView, "the selected row is in the list's view");
    assert.ok(down.count < 60, `only the rows in view are built (${down.count})`);

    // Scrolled to the end by hand, the last of the 60 comes into view and a click opens it.
    await driver.executeScript("const list = document.getElementById('plist'); list.scrollTop = list.scrollHeight;");
    await waitFor(async () => (await driver.executeScript(view)).last === "list/item-59.txt", { what: "the end of the list" });
    const rows = await driver.findElements(By.css("#plist .row"));
    await rows.at(-1).click();
    const opened = await waitForState((s) => s.code[0]?.text === "item 59\n", "list/item-59.txt");
    assert.equal(opened.paletteOpen, false);
  });

  test("closing a dirty tab asks first, and a no keeps it", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await freshEditor();
    await request({ path: path.join(repo, "a.txt") });
    await waitForState((s) => s.code[0]?.path.endsWith("/a.txt"), "a.txt on screen");
    await request({ path: path.join(repo, "docs", "EDITING.md") });
    await waitForState((s) => s.tabs.length === 2 && s.code[0]?.path.endsWith("/EDITING.md"), "docs/EDITING.md on screen");
    await setBuffer(path.join(repo, "docs", "EDITING.md"), "unsaved\n");
    await waitForState((s) => s.tabs[1]?.cls === "tab on dirty", "the dirty mark");
    const { driver } = app;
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
    await waitForState((s) => !s.dialogOpen, "the answered question to close");
    let shown = await settledState();
    assert.deepEqual(shown.tabs.map((t) => t.cls), ["tab", "tab on dirty"]);
    assert.equal(shown.code[0]?.text, "unsaved\n", "the buffer is kept");

    await closeLast();
    await waitForState((s) => s.dialogOpen, "the close question again");
    await driver.findElement(By.id("dialog-yes")).click();
    shown = await waitForState((s) => s.tabs.length === 1 && s.code[0]?.path.endsWith("/a.txt"), "the tab to close");
    assert.deepEqual(shown.tabs.map((t) => t.cls), ["tab on"], "the new last tab is shown");
    assert.equal(fs.readFileSync(path.join(repo, "docs", "EDITING.md"), "utf8"), "x\n");
  });

  test("a reloaded tab starts at its first line, not where it was left or last saved", { timeout: TEST_TIMEOUT }, async () => {
    const long = Array.from({ length: 5001 }, (_, i) => `line ${i + 1}`).join("\n") + "\n";
    const repo = repoFor({ "long.txt": long });
    const longPath = path.join(repo, "long.txt");
    await freshEditor();
    await request({ path: longPath });
    await waitForState((s) => s.code[0]?.path === longPath, "long.txt on screen");
    const moveTo = (line) => app.driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        const editor = monaco.editor.getEditors().find((e) => e.hasModel());
        editor.setPosition({ lineNumber: arguments[0], column: 3 });
        editor.revealLineInCenter(arguments[0]);
        return true;
      });`, line);
    await moveTo(4000);
    // Away and back: leaving the tab saves its position, showing it again restores it.
    await request({ path: path.join(repo, "a.txt") });
    await waitForState((s) => s.code[0]?.path.endsWith("/a.txt"), "a.txt on screen");
    await request({ path: longPath });
    const back = await waitForState((s) => s.code[0]?.path === longPath, "long.txt on screen again");
    assert.equal(back.code[0].line, 4000);
    await moveTo(4500);

    await app.driver.findElement(By.id("reload")).click();
    const reloaded = await waitForState((s) => s.code[0]?.path === longPath && s.code[0].model !== back.code[0].model,
      "long.txt read afresh");
    assert.deepEqual([reloaded.code[0].line, reloaded.code[0].column, reloaded.code[0].scrollTop], [1, 1, 0]);
  });

  test("vs HEAD leaves out the branch's commits", { timeout: TEST_TIMEOUT }, async () => {
    const repo = repoFor();
    await freshEditor();
    await request({ path: repo });
    const loaded = await waitForState((s) => s.changed.length === 3, "the changed list against the merge base");
    assert.deepEqual([loaded.tabs, loaded.code, loaded.emptyShown], [[], [], true], "a folder opens no tab and holds no editor");
    const { driver } = app;
    assert.equal(await driver.findElement(By.id("base-pr")).getText(), "vs main");
    await driver.findElement(By.id("base-head")).click();
    const head = await waitForState((s) => s.changed.length === 2, "the changed list against HEAD");
    assert.deepEqual(head.changed, ["a.txt", "new.txt"]);
    assert.equal(head.changedCount, "(2)");
    assert.equal(await driver.executeScript(
      "return ['base-pr', 'base-head'].map((id) => document.getElementById(id).className).join();"), ",on");
  });

  test("a project not in the registry opens the picker saying so", { timeout: TEST_TIMEOUT }, async () => {
    await freshEditor();
    await request({ project: "Nowhere" });
    const placeholder = await waitFor(async () => app.driver.executeScript(
      "return document.getElementById('palette').classList.contains('open') && document.getElementById('pinput').placeholder;"),
    { what: "the project picker" });
    assert.equal(placeholder, 'project "Nowhere" not in the registry — pick one');
    await app.driver.findElement(By.id("pinput")).sendKeys(Key.ESCAPE);
    await waitForState((s) => !s.paletteOpen, "the picker to close");
  });

  test("the placeholder names this platform's keys, as its menus do", { timeout: TEST_TIMEOUT }, async () => {
    await freshEditor();
    const shown = await app.driver.executeScript(`
      const empty = document.getElementById("empty");
      return { visible: !empty.hidden, text: empty.lastElementChild.textContent };`);
    assert.deepEqual(shown, { visible: true, text: "Ctrl+P quick-open · Ctrl+O open file · drop a file anywhere" });
  });

  test("a card's artifact opens in a tab of its own, saves to the card and reloads from the saved address", { timeout: TEST_TIMEOUT }, async () => {
    await freshEditor();
    const { driver } = app;
    app.service.setFile("/files/report-7.html", "<p>seven</p>\n");
    await request({ artifact: 7, src: `${app.baseUrl}/files/report-7.html`, title: "Report" });
    const opened = await waitForState((s) => s.tabs.at(-1)?.title === "Report.html" && s.code[0]?.text === "<p>seven</p>\n",
      "the artifact tab");
    assert.equal(opened.tabs.at(-1).cls, "tab on");
    assert.equal(await driver.executeScript("return document.querySelectorAll('#tabs .tab.on .face').length;"), 0,
      "an artifact has no diff face");

    await setBuffer("artifact:7", "<p>edited</p>\n");
    await pressCtrl("s");
    await waitFor(() => app.service.file("/files/cards/7.html") === "<p>edited</p>\n", { what: "the saved artifact" });
    await waitForState((s) => s.tabs.at(-1)?.cls === "tab on", "the dirty mark to clear");

    await driver.findElement(By.id("reload")).click();
    await waitFor(() => app.service.log().some((entry) => entry.path === "/files/cards/7.html"),
      { what: "the reload to fetch the saved address" });
    await waitForState((s) => s.code[0]?.text === "<p>edited</p>\n", "the reloaded artifact");
  });
});
