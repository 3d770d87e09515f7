// Saving on the editor page keeps every byte the user did not change: a file's
// byte-order mark and the line end of each line, whatever mix of LF, CRLF and lone CR
// it has. Ctrl+S on an unedited tab leaves the file alone; an edit typed into one line
// changes that line only. Saves land in the order they were asked for, and a failed one
// keeps the tab dirty. One application and one editor window serve every case.
import assert from "node:assert/strict";
import fs from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { openEditorWindow, settlePage, waitForPageState } from "./lib/editor-window.mjs";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { waitFor } from "./lib/wait.mjs";

const TEST_TIMEOUT = 90_000;
const BOM = "\uFEFF";

// Each fixture, the line an edit goes to, the keys typed at that line's end and the
// file's bytes after the edit's save.
const CASES = [
  { file: "bom.txt", text: `${BOM}one\ntwo\nthree\n`, line: 2, keys: ["!"], saved: `${BOM}one\ntwo!\nthree\n` },
  { file: "bom-first-line.txt", text: `${BOM}one\r\ntwo\r\n`, line: 1, keys: ["!"], saved: `${BOM}one!\r\ntwo\r\n` },
  { file: "mixed.txt", text: "one\r\ntwo\nthree\r\nfour\n", line: 2, keys: ["!"], saved: "one\r\ntwo!\nthree\r\nfour\n" },
  { file: "mixed-split.txt", text: "one\r\ntwo\nthree\r\nfour\n", line: 3, keys: [Key.ENTER, "new"],
    saved: "one\r\ntwo\nthree\r\nnew\r\nfour\n" },
  { file: "lone-cr.txt", text: "one\rtwo\rthree\r", line: 2, keys: ["!"], saved: "one\rtwo!\rthree\r" },
  { file: "crlf.txt", text: "one\r\ntwo\r\nthree\r\n", line: 3, keys: ["!"], saved: "one\r\ntwo\r\nthree!\r\n" },
  { file: "no-final-newline.txt", text: "one\ntwo\nthree", line: 3, keys: ["!"], saved: "one\ntwo\nthree!" },
  { file: "no-final-newline-split.txt", text: "one\r\ntwo\nthree\r\nfour", line: 4, keys: [Key.ENTER, "five"],
    saved: "one\r\ntwo\nthree\r\nfour\r\nfive" },
];

// What the page shows: the code editor's file and text, and the tabs' classes, read
// in a task of its own so never halfway through the page's handling of an answer.
const PAGE_STATE = `
  return import("/codeedit-2.mjs").then(({ monaco }) => new Promise((resolve) => setTimeout(() => {
    const editor = monaco.editor.getEditors().find((e) => e.hasModel());
    resolve({
      path: editor ? editor.getModel().uri.path : null,
      text: editor ? editor.getModel().getValue() : null,
      focused: Boolean(editor && editor.getContainerDomNode().contains(document.activeElement)),
      tabs: [...document.querySelectorAll("#tabs .tab")].map((t) => ({ title: t.title, cls: t.className })),
      proj: document.getElementById("proj").textContent,
    });
  })));`;

// The bytes of a file and what tells a rewrite: its inode (a save replaces the file)
// and its modification time.
function snapshot(file) {
  const info = fs.statSync(file, { bigint: true });
  return { bytes: fs.readFileSync(file).toString("latin1"), ino: info.ino, mtime: info.mtimeNs };
}

describe("saving on the editor page", () => {
  let env;
  let app;
  let repo;

  const state = () => app.driver.executeScript(PAGE_STATE);
  const waitForState = (check, what) => waitForPageState(app.driver, PAGE_STATE, check, what);
  const settle = () => settlePage(app.driver);

  async function pressCtrl(key) {
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
  }

  // Opens FILE in the code editor, with the focus in it.
  async function openInEditor(file) {
    const abs = path.join(repo, file);
    await app.driver.executeScript(
      "return window.__TESSVANE__.event.emit('editor-open', arguments[0]).then(() => true);", { path: abs });
    return waitForState((s) => s.path === abs && s.focused, `${file} in the focused code editor`);
  }

  // Types KEYS at the end of line LINE, as a user would: to the top, down, to the end.
  async function typeAtEndOf(line, keys) {
    await pressCtrl(Key.HOME);
    const actions = app.driver.actions();
    for (let i = 1; i < line; i += 1) actions.sendKeys(Key.ARROW_DOWN);
    await actions.sendKeys(Key.END, ...keys).perform();
  }

  before(async () => {
    repo = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-save-")));
    for (const { file, text } of CASES) fs.writeFileSync(path.join(repo, file), text);
    git(repo, "init", "-q", "-b", "main");
    git(repo, "add", ".");
    git(repo, "commit", "-q", "-m", "fixtures");
    env = await startEnvironment();
    app = await env.launch({ env: { TESSVANE_TOKEN: "test-token" } });
    await openEditorWindow(env, app, repo);
    // The page's own request is asked for after its listeners are in place, so once the
    // repository is shown the events the tests emit reach it.
    await waitForState((s) => s.proj === path.basename(repo), "the repository the editor opened with");
  });
  after(async () => {
    await app?.stop();
    await env?.stop();
    if (repo) fs.rmSync(repo, { recursive: true, force: true });
  });

  for (const { file, text, line, keys, saved } of CASES) {
    test(`${file}: Ctrl+S unedited leaves the file alone; an edit of line ${line} changes that line only`, { timeout: TEST_TIMEOUT }, async () => {
      const abs = path.join(repo, file);
      const before = snapshot(abs);
      assert.equal(before.bytes, Buffer.from(text).toString("latin1"));
      const shown = await openInEditor(file);
      assert.equal(shown.text.replace(/\r\n|\r/g, "\n"), text.replace(BOM, "").replace(/\r\n|\r/g, "\n"),
        "the editor shows the file's lines");

      await pressCtrl("s");
      await settle();
      assert.deepEqual(snapshot(abs), before, "the unedited file is not rewritten");
      assert.equal((await state()).tabs.find((t) => t.title === file).cls, "tab on");

      await typeAtEndOf(line, keys);
      await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on dirty", "the dirty mark");
      await pressCtrl("s");
      const written = await waitFor(() => {
        const now = snapshot(abs);
        return now.bytes !== before.bytes ? now : null;
      }, { what: `${file} to be saved` });
      assert.equal(written.bytes, Buffer.from(saved).toString("latin1"));
      await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on", "the dirty mark to clear");

      // Saved once, the file is again what the buffer shows: a second Ctrl+S writes nothing.
      await pressCtrl("s");
      await settle();
      assert.deepEqual(snapshot(abs), written, "the saved file is not rewritten");
    });
  }

  test("an edit undone leaves nothing to write, and the lines it joined keep their own ends", { timeout: TEST_TIMEOUT }, async () => {
    const file = "undo.txt";
    const abs = path.join(repo, file);
    fs.writeFileSync(abs, "one\r\ntwo\nthree\r\n");
    await openInEditor(file);
    const before = snapshot(abs);
    // Delete at the end of the first line joins it with the second; the undo splits them again.
    await typeAtEndOf(1, [Key.DELETE]);
    await waitForState((s) => s.text.startsWith("onetwo"), "the joined line");
    await pressCtrl("z");
    await waitForState((s) => s.text.startsWith("one\n") || s.text.startsWith("one\r\n"), "the undone join");
    await pressCtrl("s");
    await settle();
    assert.deepEqual(snapshot(abs), before, "an undone edit is not written");

    await typeAtEndOf(3, ["!"]);
    await pressCtrl("s");
    await waitFor(() => snapshot(abs).bytes !== before.bytes, { what: `${file} to be saved` });
    assert.equal(fs.readFileSync(abs, "latin1"), "one\r\ntwo\nthree!\r\n");
  });

  test("two saves in a row land in their order, though the first is the longer to write", { timeout: TEST_TIMEOUT }, async () => {
    const file = "large.txt";
    const abs = path.join(repo, file);
    fs.writeFileSync(abs, "line of a large file\n".repeat(300_000));
    await openInEditor(file);
    await typeAtEndOf(1, ["!"]);
    await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on dirty", "the dirty mark");
    // Each save puts the file in place by a rename onto its name.
    let placed = 0;
    const watcher = fs.watch(repo, (kind, name) => {
      if (kind === "rename" && name === file) placed += 1;
    });
    try {
      await app.driver.executeScript(`
        return import("/codeedit-2.mjs").then(({ monaco }) => {
          const save = () => window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true }));
          save();
          const model = monaco.editor.getModel(monaco.Uri.file(arguments[0]));
          model.applyEdits([{ range: model.getFullModelRange(), text: "small\\n" }]);
          save();
          return true;
        });`, abs);
      await waitFor(() => placed >= 2, { what: "both saves to put the file in place", timeout: 20_000 });
    } finally {
      watcher.close();
    }
    assert.equal(fs.readFileSync(abs, "utf8"), "small\n");
    await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on", "the dirty mark to clear");
  });

  test("a failed save says why and keeps the tab dirty, and the next save is written", { timeout: TEST_TIMEOUT }, async () => {
    const folder = path.join(repo, "gone");
    const abs = path.join(folder, "file.txt");
    fs.mkdirSync(folder);
    fs.writeFileSync(abs, "one\r\n");
    await openInEditor("gone/file.txt");
    fs.rmSync(folder, { recursive: true });
    await typeAtEndOf(1, ["!"]);
    await pressCtrl("s");
    const said = await waitFor(() => app.driver.executeScript(
      "return document.getElementById('dialog').classList.contains('open') && document.getElementById('dialog-text').textContent;"),
    { what: "the failure message" });
    assert.equal(said, "save failed: No such file or directory (os error 2)");
    await app.driver.findElement(By.id("dialog-yes")).click();
    await waitForState((s) => s.tabs.find((t) => t.title === "gone/file.txt")?.cls === "tab on dirty", "the kept dirty mark");

    fs.mkdirSync(folder);
    await pressCtrl("s");
    await waitFor(() => fs.existsSync(abs) && fs.readFileSync(abs, "latin1") === "one!\r\n", { what: "the second save" });
  });

  test("an edit made while a save is being written keeps the tab dirty", { timeout: TEST_TIMEOUT }, async () => {
    const file = "during.txt";
    const abs = path.join(repo, file);
    fs.writeFileSync(abs, "one\n");
    await openInEditor(file);
    await typeAtEndOf(1, ["!"]);
    await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on dirty", "the dirty mark");
    // The save's key and a further edit in one task: the edit lands while the write is on its way.
    await app.driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        window.dispatchEvent(new KeyboardEvent("keydown", { key: "s", ctrlKey: true }));
        const model = monaco.editor.getModel(monaco.Uri.file(arguments[0]));
        model.applyEdits([{ range: new monaco.Range(1, 5, 1, 5), text: "?" }]);
        return true;
      });`, abs);
    await waitFor(() => fs.readFileSync(abs, "utf8") === "one!\n", { what: "the first save" });
    await settle();
    assert.equal((await state()).tabs.find((t) => t.title === file).cls, "tab on dirty");
    await pressCtrl("s");
    await waitFor(() => fs.readFileSync(abs, "utf8") === "one!?\n", { what: "the second save" });
    await waitForState((s) => s.tabs.find((t) => t.title === file)?.cls === "tab on", "the dirty mark to clear");
  });
});
