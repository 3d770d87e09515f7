// Figures, not a test: the application's main loop's longest stall while a 40 MB save
// (write_file from the editor page) and a 40 MB refused call (target from the board
// page, which may not call it) run at the same time, measured from outside by a
// D-Bus probe that the main loop answers (bench/main_loop_probe.py). An idle phase
// of the same length shows the probe's own noise. Prints each run and the median
// with min–max. Usage: node bench/invoke_stall.mjs [RUNS] (default 5), after
// `scripts/setup` and a build; it starts its own display, bus and board service
// through the end-to-end harness.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import { APPLICATION_ID, applicationBinary } from "../tests/e2e/lib/app.mjs";
import { startEnvironment } from "../tests/e2e/lib/harness.mjs";
import { startProcess } from "../tests/e2e/lib/processes.mjs";
import { waitFor, withTimeout } from "../tests/e2e/lib/wait.mjs";

const here = path.dirname(fileURLToPath(import.meta.url));
const runs = Number(process.argv[2] ?? 5);
if (!Number.isInteger(runs) || runs < 1) {
  console.error("usage: node bench/invoke_stall.mjs [RUNS]");
  process.exit(2);
}
const SIZE = 40_000_000;
const RUN_LIMIT_MS = 120_000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function startProbe(env) {
  const child = spawn("/usr/bin/python3", [path.join(here, "main_loop_probe.py"), APPLICATION_ID,
    "/" + APPLICATION_ID.replaceAll(".", "/")], { env, stdio: ["pipe", "pipe", "inherit"] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on("line", (line) => waiting.shift()?.(line));
  return {
    async phase(work) {
      child.stdin.write("start\n");
      await work();
      const answer = new Promise((resolve) => waiting.push(resolve));
      child.stdin.write("stop\n");
      const [longest, calls] = (await withTimeout(answer, 10_000, "the probe's figure")).split(" ").map(Number);
      return { longest, calls };
    },
    stop() {
      child.stdin.end();
      child.kill();
    },
  };
}

// Starts a call in the window's page and returns at once; `settled` polls for its end.
async function start(driver, handle, script, ...args) {
  await driver.switchTo().window(handle);
  await driver.executeScript(`
    const started = performance.now();
    window.__benchCall = (${script})(...arguments).then(
      (value) => ({ ok: true, ms: performance.now() - started, value: JSON.stringify(value ?? null).slice(0, 120) }),
      (error) => ({ ok: false, ms: performance.now() - started, error: String(error).slice(0, 120) }));
    window.__benchCall.then((outcome) => { window.__benchOutcome = outcome; });
    window.__benchOutcome = undefined;`, ...args);
}

async function settled(driver, handle) {
  await driver.switchTo().window(handle);
  return driver.executeScript("return window.__benchOutcome || null;");
}

const env = await startEnvironment();
let probe;
const work = fs.mkdtempSync(path.join(os.tmpdir(), "tessvane-bench-stall-"));
try {
  const app = await env.launch();
  const main = await app.driver.getWindowHandle();
  await waitFor(async () => (await app.driver.getCurrentUrl()).startsWith(app.baseUrl),
    { timeout: 20_000, what: "the board page" });
  const target = path.join(work, "saved.txt");
  fs.writeFileSync(target, "");
  const link = startProcess("edit-link", applicationBinary(),
    [`tessvane://edit?path=${encodeURIComponent(target)}`],
    { env: { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl }, logDir: app.logs });
  await withTimeout(link.exited, 15_000, "the edit link to be handed over");
  const editor = await waitFor(async () => {
    const all = await app.driver.getAllWindowHandles();
    return all.length === 2 ? all.find((handle) => handle !== main) : null;
  }, { timeout: 15_000, what: "the editor window" });
  await app.driver.switchTo().window(editor);
  await waitFor(async () => (await app.driver.getCurrentUrl()).includes("editor.html"),
    { timeout: 15_000, what: "the editor page" });

  probe = startProbe({ ...env.env, ...app.desktop.env });
  const idle = [];
  const busy = [];
  for (let run = 1; run <= runs; run++) {
    let elapsed = 0;
    const loaded = await probe.phase(async () => {
      const began = Date.now();
      await start(app.driver, editor, `(path, size) => window.__TESSVANE__.core.invoke("write_file",
        { path, content: "const caf\\u00e9 = \\"a line a code editor would show\\";\\n".repeat(Math.ceil(size / 40)).slice(0, size) })`,
      target, SIZE);
      await start(app.driver, main, `(size) => window.__TESSVANE__.core.invoke("target", { blob: "x".repeat(size) })`, SIZE);
      const outcomes = await waitFor(async () => {
        const a = await settled(app.driver, editor);
        const b = await settled(app.driver, main);
        return a && b ? [a, b] : null;
      }, { timeout: RUN_LIMIT_MS, interval: 50, what: "the save and the refused call" });
      elapsed = Date.now() - began;
      if (!outcomes[0].ok) throw new Error(`the save failed: ${outcomes[0].error}`);
      if (outcomes[1].ok) throw new Error("the board page's target call was not refused");
      console.log(`run ${run}: save ${outcomes[0].ms.toFixed(0)} ms, refused call ${outcomes[1].ms.toFixed(0)} ms (${outcomes[1].error})`);
    });
    if (fs.statSync(target).size < SIZE) throw new Error("the save did not reach the disk");
    busy.push(loaded.longest);
    const quiet = await probe.phase(() => new Promise((resolve) => setTimeout(resolve, Math.min(elapsed, 5000))));
    idle.push(quiet.longest);
    console.log(`run ${run}: longest main-loop stall ${loaded.longest.toFixed(1)} ms (${loaded.calls} probes); idle ${quiet.longest.toFixed(1)} ms`);
  }
  const show = (values) => `median ${median(values).toFixed(1)} ms (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`;
  console.log(`longest main-loop stall during a 40 MB save and a 40 MB refused call: ${show(busy)}`);
  console.log(`longest probe wait while idle: ${show(idle)}`);
} finally {
  probe?.stop();
  await env.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
