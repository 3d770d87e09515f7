// The splash page's script as the window runs it, in a fresh global with the bridge,
// the document, the probe and the window's location played by recording fakes.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const pagePath = path.join(root, "web/index.html");
const script = readFileSync(pagePath, "utf8").match(/<script>([\s\S]*?)<\/script>/)[1];

function element() {
  const listeners = {};
  return {
    textContent: "",
    innerHTML: "",
    style: { display: "" },
    classList: { add() {} },
    addEventListener(type, listener) { listeners[type] = listener; },
    click() { return listeners.click(); },
  };
}

// `answers`: what each `target` call answers, in turn; `probe(url)`: whether the
// service answers that health probe.
function openSplash({ answers, probe = () => true }) {
  const elements = { m: element(), status: element(), retry: element() };
  const page = { targetCalls: 0, probes: [], replaced: [], elements };
  const context = vm.createContext({
    URL,
    AbortSignal,
    document: { getElementById: (id) => elements[id] },
    requestAnimationFrame() {},
    fetch: async (url, options) => {
      page.probes.push({ url: String(url), mode: options.mode });
      if (!probe(String(url))) throw new TypeError("Load failed");
      return {};
    },
    location: { replace: (url) => page.replaced.push(url) },
  });
  context.window = context;
  context.window.__TESSVANE__ = {
    core: {
      invoke: async (command) => {
        assert.equal(command, "target");
        return answers[Math.min(page.targetCalls++, answers.length - 1)];
      },
    },
  };
  vm.runInContext(script, context, { filename: pagePath });
  return page;
}

// Every fake answers at once, so an attempt has ended once the queued jobs have run.
async function settled(page) {
  const done = () => page.replaced.length > 0 || page.elements.retry.style.display === "inline-block";
  for (let turn = 0; turn < 100 && !done(); turn += 1) await new Promise((resolve) => setImmediate(resolve));
  assert.ok(done(), "the attempt ends");
}

function assertUnreachable(page) {
  assert.equal(page.elements.status.innerHTML, '<span class="warn">unreachable</span> — connect the WireGuard mesh');
  assert.equal(page.elements.retry.style.display, "inline-block");
  assert.deepEqual(page.replaced, []);
}

test("a reachable service replaces the page by the target, probed at the base", async () => {
  const base = "http://127.0.0.1:9000";
  const page = openSplash({ answers: [{ base, target: `${base}/boards/x` }] });
  await settled(page);
  assert.deepEqual(page.probes, [{ url: `${base}/healthz`, mode: "no-cors" }]);
  assert.deepEqual(page.replaced, [`${base}/boards/x`]);
});

test("a base address that is empty or not absolute shows the unreachable state and waits", async () => {
  for (const base of ["", "board", "/srv"]) {
    const page = openSplash({ answers: [{ base, target: base }] });
    await settled(page);
    assertUnreachable(page);
    assert.deepEqual(page.probes, [], `no probe of the page's own folder for ${JSON.stringify(base)}`);
    assert.equal(page.targetCalls, 1, "no attempt of its own");

    page.elements.retry.click();
    assert.equal(page.elements.status.textContent, "connecting…");
    await settled(page);
    assertUnreachable(page);
    assert.equal(page.targetCalls, 2, "one attempt per click");
  }
});

test("an unreachable service shows RETRY, which asks for the target again", async () => {
  const base = "http://127.0.0.1:9000";
  let up = false;
  const page = openSplash({
    answers: [{ base, target: `${base}/boards/pending` }, { base, target: base }],
    probe: () => up,
  });
  await settled(page);
  assertUnreachable(page);

  up = true;
  page.elements.retry.click();
  assert.equal(page.elements.retry.style.display, "none");
  await settled(page);
  assert.deepEqual(page.replaced, [base]);
  assert.equal(page.targetCalls, 2);
});
