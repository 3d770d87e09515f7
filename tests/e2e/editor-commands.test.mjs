// The editor commands answer from a local page of the real application: git runs in a
// repository the test makes, and files are read and written through the page's bridge.
import assert from "node:assert/strict";
import { mkdirSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import { git } from "./lib/git.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { invoke, waitForText } from "./lib/page.mjs";

const UNREACHABLE = "unreachable — connect the WireGuard mesh";

describe("editor commands", { timeout: 120_000 }, () => {
  let env;
  let app;
  let repo;

  before(async () => {
    repo = realpathSync(mkdtempSync(join(tmpdir(), "tessvane-e2e-repo-")));
    mkdirSync(join(repo, "src", "deep"), { recursive: true });
    writeFileSync(join(repo, "src", "deep", "a.txt"), "first\n");
    git(repo, "init", "-q", "-b", "main");
    git(repo, "add", ".");
    git(repo, "commit", "-q", "-m", "first");
    env = await startEnvironment();
    app = await env.launch({ service: "down" });
    await waitForText(app.driver, "status", UNREACHABLE);
  });
  after(async () => {
    await env?.stop();
    if (repo) rmSync(repo, { recursive: true, force: true });
  });

  test("repo_info answers the repository of a file several folders deep", async () => {
    const answer = await invoke(app.driver, "repo_info", { path: join(repo, "src", "deep", "a.txt") });
    assert.equal(answer.ok, true, answer.error);
    const { merge_base, ...rest } = answer.value;
    assert.deepEqual(rest, {
      root: repo,
      main_root: repo,
      branch: "main",
      default_branch: "main",
      worktrees: [{ path: repo, branch: "main" }],
    });
    assert.match(merge_base, /^[0-9a-f]{40}$/);
    // Member order is read in the page: WebDriver's own transport does not keep it.
    const keys = await app.driver.executeScript(
      "return window.__TESSVANE__.core.invoke('repo_info', {path: arguments[0]}).then((v) => Object.keys(v).join(','));",
      repo);
    assert.equal(keys, "root,main_root,branch,default_branch,merge_base,worktrees");
  });

  test("a file written through the page reads back, and changed_files lists it", async () => {
    const file = join(repo, "src", "deep", "a.txt");
    assert.deepEqual(await invoke(app.driver, "write_file", { path: file, content: "second\n" }), { ok: true, value: null });
    assert.equal(readFileSync(file, "utf8"), "second\n");
    assert.deepEqual(await invoke(app.driver, "read_file", { path: file }), { ok: true, value: "second\n" });
    assert.deepEqual(await invoke(app.driver, "changed_files", { root: repo, base: "HEAD" }),
      { ok: true, value: [{ path: "src/deep/a.txt", status: "M" }] });
  });

  test("bad arguments are rejected with the frame's text", async () => {
    assert.deepEqual(await invoke(app.driver, "repo_info", {}), {
      ok: false,
      error: "invalid args `path` for command `repo_info`: command repo_info missing required key path",
    });
  });
});
