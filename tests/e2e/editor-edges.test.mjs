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
import { By } from "selenium-webdriver";
import {
  EDITOR_PAGE_STATE, openEditorWindow, settlePage, waitForPageState, pressCtrl as pressCtrlIn, requestEditor,
  setBuffer as setBufferOf,
} from "./lib/editor-window.mjs";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { invoke } from "./lib/page.mjs";
import { launchAgain } from "./lib/second-launch.mjs";
import { waitFor } from "./lib/wait.mjs";

const TEST_TIMEOUT = 90_000;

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

  const state = () => app.driver.executeScript(EDITOR_PAGE_STATE);
  const waitForState = (check, what) => waitForPageState(app.driver, EDITOR_PAGE_STATE, check, what);

  const request = (req) => requestEditor(app.driver, req);
  const setBuffer = (abs, text) => setBufferOf(app.driver, abs, text);
  const pressCtrl = (key) => pressCtrlIn(app.driver, key);

  // Waits for the in-page message TEXT (or one that begins with it, with `{start:
  // true}`) and dismisses it.
  async function dismissMessage(text, { start = false } = {}) {
    await waitForState((s) => (start ? s.dialogText?.startsWith(text) : s.dialogText === text),
      `the message ${JSON.stringify(text)}`);
    await app.driver.findElement(By.id("dialog-yes")).click();
    await waitForState((s) => s.dialogText === null, "the message to close");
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

  // Opens card CARD's artifact, served as its own text, and edits it; gives the path of
  // the card's save.
  async function editedArtifact(card) {
    app.service.setFile(`/files/a${card}.html`, `<p>${card}</p>\n`);
    await request({ artifact: card, src: `${app.baseUrl}/files/a${card}.html`, title: `Card ${card}` });
    await waitForState((s) => s.tabs.at(-1)?.title === `Card ${card}.html` && s.code[0]?.text === `<p>${card}</p>\n`,
      `card ${card}'s tab`);
    await setBuffer(`artifact:${card}`, `<p>${card}, edited</p>\n`);
    return `/api/v1/cards/${card}/file`;
  }
  const lastTabDirty = (s) => s.tabs.at(-1)?.cls.includes("dirty");

  test("an artifact save answered with a body without end fails at the cap and keeps the tab dirty", { timeout: TEST_TIMEOUT }, async () => {
    const save = await editedArtifact("7");
    app.service.setBehaviour({ path: save, endless: true });
    await pressCtrl("s");
    await dismissMessage("save failed: save: read: response too big for into_string");
    assert.equal(lastTabDirty(await state()), true, "a save that failed keeps the tab dirty");
  });

  test("artifact saves and fetches answered with a redirect are errors, and nothing is asked of its target", { timeout: TEST_TIMEOUT }, async () => {
    const { service } = app;
    const elsewhere = `${app.baseUrl}/elsewhere`;
    const save = await editedArtifact("8");
    service.setBehaviour({ path: save, status: 302, headers: { location: elsewhere }, body: "" });
    await pressCtrl("s");
    await dismissMessage(`save failed: save 302: redirect to ${elsewhere} not followed`);
    assert.equal(lastTabDirty(await state()), true);

    service.setBehaviour({ path: "/files/moved.html", status: 302, headers: { location: elsewhere }, body: "" });
    await request({ artifact: "9", src: `${app.baseUrl}/files/moved.html`, title: "Moved" });
    const moved = await waitForState((s) => s.tabs.at(-1)?.title === "Moved.html" && s.code[0]?.text.startsWith("⌁"),
      "the moved artifact's tab");
    assert.equal(moved.code[0].text,
      `⌁ fetch: ${app.baseUrl}/files/moved.html: status code 302: redirect to ${elsewhere} not followed`);
    await pressCtrl("s");
    await settlePage(app.driver);
    assert.equal(service.log().some((entry) => entry.path === "/api/v1/cards/9/file"), false,
      "a failed fetch is never saved over the card's file");
    assert.equal(service.log().some((entry) => entry.path === "/elsewhere"), false, "no redirect is followed");
  });

  test("an artifact save answered 204 is done", { timeout: TEST_TIMEOUT }, async () => {
    const save = await editedArtifact("10");
    app.service.setBehaviour({ path: save, status: 204 });
    await pressCtrl("s");
    await waitFor(() => app.service.log().some((entry) => entry.path === save), { what: "the save" });
    await waitForState((s) => !lastTabDirty(s) && s.dialogText === null, "a save answered 204 to count as done");
  });

  test("an artifact link's card id reaches the save exactly over the whole 64-bit range", { timeout: TEST_TIMEOUT }, async () => {
    const { service } = app;
    const ids = ["9007199254740993", "1234567890123456789", "9223372036854775807", "-9223372036854775808"];
    const logged = service.log().length;
    for (const id of ids) {
      const src = `${app.baseUrl}/files/card-${id}.html`;
      service.setFile(`/files/card-${id}.html`, `<p>${id}</p>\n`);
      await launchAgain(env, app, `tessvane://edit?artifact=${id}&src=${encodeURIComponent(src)}&title=Card+${id}`);
      await waitForState((s) => s.tabs.at(-1)?.title === `Card ${id}.html` && s.code[0]?.text === `<p>${id}</p>\n`,
        `the tab of card ${id}`);
      await setBuffer(`artifact:${id}`, `<p>${id}, edited</p>\n`);
      await pressCtrl("s");
      await waitFor(() => service.file(`/files/cards/${id}.html`) === `<p>${id}, edited</p>\n`,
        { what: `the save of card ${id}` });
      await waitForState((s) => !s.tabs.at(-1).cls.includes("dirty") && s.dialogText === null, `card ${id} saved`);
    }
    const saved = service.log().slice(logged).filter((entry) => entry.method === "POST").map((entry) => entry.path);
    assert.deepEqual(saved, ids.map((id) => `/api/v1/cards/${id}/file`), "every save went to its own card, once");
  });

  test("an edit link to a pipe shows why in its tab and holds up no later link", { timeout: TEST_TIMEOUT }, async () => {
    const folder = path.join(scratch, "pipes");
    fs.mkdirSync(folder);
    const pipe = path.join(folder, "pipe");
    execFileSync("mkfifo", [pipe]);
    const plain = path.join(folder, "plain.txt");
    fs.writeFileSync(plain, "plain\n");
    await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(pipe)}`);
    await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(plain)}`);
    await waitForState((s) => s.code[0]?.path === plain && s.code[0].text === "plain\n", "the plain file after the pipe");
    // Among the many tabs of this run it stands outside the row's visible part, where
    // WebDriver will not click it; the click goes to the element itself.
    await app.driver.executeScript("arguments[0].click();", await app.driver.findElement(By.css('#tabs .tab[title="pipe"]')));
    await waitForState((s) => s.code[0]?.path === pipe && s.code[0].text === "⌁ not a regular file", "the pipe's tab");
  });

  test("an artifact whose answer trickles holds up no later link, and its save none of another file", { timeout: TEST_TIMEOUT }, async () => {
    const { service } = app;
    const folder = path.join(scratch, "beside-slow");
    fs.mkdirSync(folder);
    const [first, second] = ["first.txt", "second.txt"].map((name) => path.join(folder, name));
    fs.writeFileSync(first, "first\n");
    fs.writeFileSync(second, "second\n");

    service.setBehaviour({ path: "/files/slow.html", trickleMs: 1000 });
    await request({ artifact: "21", src: `${app.baseUrl}/files/slow.html`, title: "Slow" });
    await launchAgain(env, app, `tessvane://edit?path=${encodeURIComponent(first)}`);
    await waitForState((s) => s.code[0]?.path === first && s.code[0].text === "first\n",
      "a file opened after an artifact that trickles");
    assert.equal((await state()).tabs.some((t) => t.title === "Slow.html"), true);
    service.release("/files/slow.html");

    const card = "/api/v1/cards/22/file";
    service.setFile("/files/a22.html", "<p>22</p>\n");
    await request({ artifact: "22", src: `${app.baseUrl}/files/a22.html`, title: "Twenty-two" });
    await waitForState((s) => s.code[0]?.text === "<p>22</p>\n", "card 22 on screen");
    await setBuffer("artifact:22", "<p>22, edited</p>\n");
    service.setBehaviour({ path: card, trickleMs: 1000 });
    await pressCtrl("s");
    await waitFor(() => service.log().some((entry) => entry.path === card), { what: "the artifact's save to start" });

    await request({ path: second });
    await waitForState((s) => s.code[0]?.path === second, "the other file on screen");
    await setBuffer(second, "second, edited\n");
    await pressCtrl("s");
    await waitFor(() => fs.readFileSync(second, "utf8") === "second, edited\n",
      { what: "the other file's save while the artifact's is still under way" });
    const during = await waitForState((s) => s.tabs.find((t) => t.title === "second.txt")?.cls === "tab on",
      "the saved file's tab to be clean");
    assert.equal(during.tabs.find((t) => t.title === "Twenty-two.html").cls.includes("dirty"), true,
      "the artifact whose save is under way stays dirty");

    service.setBehaviour({ path: card, clear: true });
    service.release(card);
    // Released, the answer ends as blanks alone, which are no JSON.
    await dismissMessage("save failed: save: read: Failed to read JSON: ", { start: true });
  });

  test("the diff of a file whose base is over the cap or binary shows why on the left", { timeout: TEST_TIMEOUT }, async () => {
    const large = Buffer.alloc(12_000_000, 0x61);
    const binary = Buffer.concat([Buffer.from("PK\x03\x04"), Buffer.alloc(64)]);
    const repo = makeRepo(scratch, "bases", { "large.txt": large, "binary.dat": binary, "plain.txt": "plain\n" });
    fs.writeFileSync(path.join(repo, "large.txt"), "small now\n");
    fs.writeFileSync(path.join(repo, "binary.dat"), "text now\n");
    await request({ path: repo });
    await waitForState((s) => s.proj === "bases" && s.changed.length === 2, "the repository with two changes");
    for (const [file, reason] of [["large.txt", "file is 11 MiB — over the 8 MiB editor cap"], ["binary.dat", "binary file"]]) {
      await app.driver.findElement(By.css(`#changed .row[data-path="${file}"]`)).click();
      const shown = await waitForState((s) => s.diff[0]?.modified === fs.readFileSync(path.join(repo, file), "utf8"),
        `the diff of ${file}`);
      assert.deepEqual(shown.diff, [{ original: `⌁ ${reason}`, modified: fs.readFileSync(path.join(repo, file), "utf8") }]);
    }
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
