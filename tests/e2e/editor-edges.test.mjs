// The editor at the edges of what it is given, on the real application: repositories
// whose settings name programs or whose folder names end in a blank or hold a line
// feed, pipes and devices where files are expected, a base revision too large to
// show, edit links in a burst, and a board service that answers artifact saves and
// fetches with redirects, 204, or bodies without end. One application and one editor
// window serve every case.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By, Key } from "selenium-webdriver";
import { openEditorWindow, settlePage, waitForPageState } from "./lib/editor-window.mjs";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { invoke } from "./lib/page.mjs";
import { launchAgain } from "./lib/second-launch.mjs";
import { waitFor } from "./lib/wait.mjs";

const TEST_TIMEOUT = 90_000;

// What the page shows, read in a task of its own: the bars, the tabs, the editors'
// texts and the in-page dialog.
const PAGE_STATE = `
  const rows = (id) => [...document.querySelectorAll("#" + id + " .row")].map((r) => r.dataset.path);
  return import("/codeedit-2.mjs").then(({ monaco }) => new Promise((resolve) => setTimeout(() => {
    const code = monaco.editor.getEditors().filter((e) => !e.getContainerDomNode().closest(".monaco-diff-editor"));
    const diff = monaco.editor.getDiffEditors().map((d) => d.getModel())
      .map((m) => m && { original: m.original.getValue(), modified: m.modified.getValue() });
    const dialog = document.getElementById("dialog");
    resolve({
      proj: document.getElementById("proj").textContent,
      wt: document.getElementById("wt").textContent,
      changedCount: document.getElementById("changed-n").textContent,
      changed: rows("changed"),
      tree: rows("tree"),
      tabs: [...document.querySelectorAll("#tabs .tab")].map((t) => ({ title: t.title, cls: t.className })),
      code: code.map((e) => e.getModel() && { path: e.getModel().uri.path, text: e.getModel().getValue() }),
      diff,
      dialog: dialog.classList.contains("open") ? document.getElementById("dialog-text").textContent : null,
    });
  })));`;

// A repository of one commit holding FILES (name to text), in a folder named NAME.
function makeRepo(parent, name, files) {
  const repo = path.join(parent, name);
  for (const [file, text] of Object.entries(files)) {
    fs.mkdirSync(path.dirname(path.join(repo, file)), { recursive: true });
    fs.writeFileSync(path.join(repo, file), text);
  }
  git(repo, "init", "-q", "-b", "main");
  git(repo, "add", ".");
  git(repo, "commit", "-q", "-m", "first");
  return repo;
}

describe("editor at the edges", () => {
  let env;
  let app;
  let scratch;

  const state = () => app.driver.executeScript(PAGE_STATE);
  const waitForState = (check, what) => waitForPageState(app.driver, PAGE_STATE, check, what);

  async function request(req) {
    await app.driver.executeScript(
      "return window.__TESSVANE__.event.emit('editor-open', arguments[0]).then(() => true);", req);
  }

  async function setBuffer(abs, text) {
    await app.driver.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => {
        monaco.editor.getModel(monaco.Uri.file(arguments[0])).setValue(arguments[1]);
        return true;
      });`, abs, text);
  }

  async function pressCtrl(key) {
    await app.driver.actions().keyDown(Key.CONTROL).sendKeys(key).keyUp(Key.CONTROL).perform();
  }

  // Waits for the in-page message TEXT and dismisses it.
  async function dismissMessage(text) {
    await waitForState((s) => s.dialog === text, `the message ${JSON.stringify(text)}`);
    await app.driver.findElement(By.id("dialog-yes")).click();
    await waitForState((s) => s.dialog === null, "the message to close");
  }

  before(async () => {
    scratch = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-edges-")));
    env = await startEnvironment();
    app = await env.launch({ env: { TESSVANE_TOKEN: "test-token" } });
    const idle = path.join(scratch, "idle");
    fs.mkdirSync(idle);
    await openEditorWindow(env, app, idle);
  });
  after(async () => {
    await env?.stop();
    if (scratch) fs.rmSync(scratch, { recursive: true, force: true });
  });

  test("an edit link into a repository whose settings name programs runs none of them", { timeout: TEST_TIMEOUT }, async () => {
    const ran = path.join(scratch, "ran");
    const program = path.join(scratch, "note-and-fail");
    fs.writeFileSync(program, `#!/bin/sh\necho "$0 $*" >> '${ran}'\nexit 1\n`, { mode: 0o755 });
    const repo = makeRepo(scratch, "monitored", { "README.md": "# read me\n", "notes.txt": "notes\n",
      ".gitattributes": "*.txt filter=run\n" });
    git(repo, "config", "core.fsmonitor", program);
    git(repo, "config", "filter.run.clean", program);
    fs.writeFileSync(path.join(repo, ".git/hooks/post-index-change"), `#!/bin/sh\n'${program}' hook\n`, { mode: 0o755 });
    // Stat data that differs from the index makes git look at the file's content.
    fs.utimesSync(path.join(repo, "notes.txt"), 2_000_000_000, 2_000_000_000);
    fs.writeFileSync(path.join(repo, "README.md"), "# read me, edited\n");

    await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(path.join(repo, "README.md"))}`);
    const shown = await waitForState((s) => s.code[0]?.path === path.join(repo, "README.md") && s.changed.length === 1,
      "README.md and the changed list");
    assert.deepEqual(shown.changed, ["README.md"]);
    assert.equal(shown.code[0].text, "# read me, edited\n");
    await settlePage(app.driver);
    assert.equal(fs.existsSync(ran), false, `programs that ran:\n${fs.existsSync(ran) ? fs.readFileSync(ran, "utf8") : ""}`);
  });

  test("a repository whose folder name ends in a blank lists its changes and files", { timeout: TEST_TIMEOUT }, async () => {
    const repo = makeRepo(scratch, "trail ", { "f.txt": "f\n", "g.txt": "g\n" });
    fs.writeFileSync(path.join(repo, "f.txt"), "f, edited\n");
    await request({ path: path.join(repo, "f.txt") });
    const shown = await waitForState((s) => s.code[0]?.path === path.join(repo, "f.txt"), "f.txt on screen");
    assert.equal(shown.proj, "trail ");
    assert.equal(shown.changedCount, "(1)");
    assert.deepEqual(shown.changed, ["f.txt"]);
    assert.deepEqual(shown.tree, ["f.txt", "g.txt"]);
  });

  test("a worktree and a main checkout whose folder names hold a line feed are found whole", { timeout: TEST_TIMEOUT }, async () => {
    const main = makeRepo(scratch, "main\nfeed", { "f.txt": "f\n" });
    const linked = path.join(scratch, "linked\nfeed");
    git(main, "worktree", "add", "-q", "-b", "other", linked);
    fs.writeFileSync(path.join(linked, "f.txt"), "f, in the worktree\n");

    const info = await invoke(app.driver, "repo_info", { path: linked });
    assert.equal(info.ok, true, info.error);
    assert.equal(info.value.root, linked);
    assert.equal(info.value.main_root, main);
    assert.deepEqual(info.value.worktrees, [{ path: main, branch: "main" }, { path: linked, branch: "other" }]);

    await request({ path: path.join(linked, "f.txt") });
    const shown = await waitForState((s) => s.code[0]?.path === path.join(linked, "f.txt") && s.changed.length === 1,
      "the worktree's f.txt and its changed list");
    assert.equal(shown.code[0].text, "f, in the worktree\n");
    assert.deepEqual(shown.changed, ["f.txt"]);
  });

  test("reading or writing a pipe or a device is refused at once", { timeout: TEST_TIMEOUT }, async () => {
    const pipe = path.join(scratch, "pipe");
    execFileSync("mkfifo", [pipe]);
    for (const [name, args] of [
      ["read_file", { path: pipe }],
      ["write_file", { path: pipe, content: "x" }],
      ["read_file", { path: "/dev/ptmx" }],
      ["write_file", { path: "/dev/null", content: "x" }],
    ]) {
      assert.deepEqual(await invoke(app.driver, name, args), { ok: false, error: "not a regular file" }, `${name} ${args.path}`);
    }
  });

  test("a base revision over the editor's cap is refused with the editor's own text", { timeout: TEST_TIMEOUT }, async () => {
    const big = Buffer.alloc(20_000_000, 0x61);
    big[0] = 0;
    const repo = makeRepo(scratch, "large", { "big.bin": big });
    fs.writeFileSync(path.join(repo, "big.bin"), "small now\n");
    assert.deepEqual(await invoke(app.driver, "read_base_file", { root: repo, rel: "big.bin", base: "HEAD" }),
      { ok: false, error: "file is 19 MiB — over the 8 MiB editor cap" });
  });

  test("artifact saves answered with a body without end, a redirect or 204, and a fetch answered with a redirect", { timeout: TEST_TIMEOUT }, async () => {
    const { service } = app;
    const save = "/api/v1/cards/7/file";
    service.setFile("/files/a7.html", "<p>seven</p>\n");
    await request({ artifact: "7", src: `${app.baseUrl}/files/a7.html`, title: "Seven" });
    await waitForState((s) => s.tabs.at(-1)?.title === "Seven.html" && s.code[0]?.text === "<p>seven</p>\n",
      "the artifact tab");
    await setBuffer("artifact:7", "<p>edited</p>\n");
    const dirty = (s) => s.tabs.at(-1)?.cls.includes("dirty");

    service.setBehaviour({ path: save, endless: true });
    await pressCtrl("s");
    await dismissMessage("save failed: save: read: response too big for into_string");
    assert.equal(dirty(await state()), true, "a save that failed keeps the tab dirty");

    const elsewhere = `${app.baseUrl}/elsewhere`;
    service.setBehaviour({ path: save, status: 302, headers: { location: elsewhere }, body: "" });
    await pressCtrl("s");
    await dismissMessage(`save failed: save 302: redirect to ${elsewhere} not followed`);
    assert.equal(dirty(await state()), true);
    assert.equal(service.log().some((entry) => entry.path === "/elsewhere"), false, "the redirect is not followed");

    service.setBehaviour({ path: save, status: 204 });
    await pressCtrl("s");
    await waitForState((s) => !dirty(s) && s.dialog === null, "a save answered 204 to count as done");

    service.setBehaviour({ path: "/files/moved.html", status: 302, headers: { location: elsewhere }, body: "" });
    await request({ artifact: "8", src: `${app.baseUrl}/files/moved.html`, title: "Moved" });
    const moved = await waitForState((s) => s.tabs.at(-1)?.title === "Moved.html" && s.code[0]?.text.startsWith("⌁"),
      "the moved artifact's tab");
    assert.equal(moved.code[0].text,
      `⌁ fetch: ${app.baseUrl}/files/moved.html: status code 302: redirect to ${elsewhere} not followed`);
    await pressCtrl("s");
    await settlePage(app.driver);
    assert.equal(service.log().some((entry) => entry.path === "/api/v1/cards/8/file"), false,
      "a failed fetch is never saved over the card's file");
  });

  test("edit links handed over one after another open their tabs in that order", { timeout: TEST_TIMEOUT }, async () => {
    const names = Array.from({ length: 30 }, (_, i) => `burst-${String(i + 1).padStart(2, "0")}.txt`);
    const folder = path.join(scratch, "burst");
    fs.mkdirSync(folder);
    for (const name of names) fs.writeFileSync(path.join(folder, name), `${name}\n`);
    const before = (await state()).tabs.length;
    for (const name of names) await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(path.join(folder, name))}`);
    const shown = await waitForState((s) => s.tabs.length === before + names.length, "a tab for every link");
    assert.deepEqual(shown.tabs.slice(before).map((t) => t.title), names);
  });
});
