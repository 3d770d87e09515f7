// The application starts, its window `main` shows the embedded splash page, and the
// page's bridge reaches the program's own commands. The board service is left down so
// that the splash page stays on screen for the checks.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { startEnvironment } from "./lib/harness.mjs";
import { currentUrl, invoke, waitForText } from "./lib/page.mjs";

const UNREACHABLE = "unreachable — connect the WireGuard mesh";

describe("foundation", { timeout: 120_000 }, () => {
  let env;
  let app;

  before(async () => {
    env = await startEnvironment();
    // A trailing slash, which the base address drops.
    app = await env.launch({ service: "down", tessvaneUrl: (base) => `${base}/` });
    await waitForText(app.driver, "status", UNREACHABLE);
  });
  after(async () => {
    await env?.stop();
  });

  test("the one window shows index.html from the embedded pages' origin", async () => {
    const handles = await app.driver.getAllWindowHandles();
    assert.equal(handles.length, 1);
    assert.equal(await currentUrl(app.driver), "tessvane-app://localhost/index.html");
    assert.equal(await app.driver.getTitle(), "Tessvane");
  });

  test("the page carries the bridge object", async () => {
    const shape = await app.driver.executeScript(`
      const bridge = window.__TESSVANE__;
      return [typeof bridge.core.invoke, typeof bridge.event.listen];`);
    assert.deepEqual(shape, ["function", "function"]);
  });

  test("target answers the base address from TESSVANE_URL, base then target", async () => {
    const answer = await invoke(app.driver, "target");
    assert.equal(answer.ok, true, answer.error);
    assert.equal(JSON.stringify(answer.value), JSON.stringify({ base: app.baseUrl, target: app.baseUrl }));
  });

  test("editor_take_request answers null when nothing waits", async () => {
    assert.deepEqual(await invoke(app.driver, "editor_take_request"), { ok: true, value: null });
  });

  for (const name of ["no_such_command", "Target", "target "]) {
    test(`the unknown name ${JSON.stringify(name)} is rejected`, async () => {
      const answer = await invoke(app.driver, name);
      assert.equal(answer.ok, false);
      assert.ok(answer.error.includes(name), `rejection names the command: ${answer.error}`);
    });
  }
});
