// Figures, not a test: `read_file` of an 8 MiB text file as the page sees it (the time
// of `await invoke` in the application's splash page) over the floor, a bare WebKitGTK
// window whose page gets the same text back in a script-message reply
// (bench/bare_reply.cpp). The two sides run in turn, run by run, on one display;
// prints each side's median with min–max and the ratio of the medians.
// Usage: node bench/read_file_ratio.mjs [RUNS] [--transfer=…] (default 15 runs; the
// transfer option goes to the bare window, to weigh its alternatives), after
// `scripts/setup` and a build; it starts its own display and bus through the
// end-to-end harness.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath } from "node:url";
import { startEnvironment } from "../tests/e2e/lib/harness.mjs";
import { withTimeout } from "../tests/e2e/lib/wait.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const bare = path.join(root, "build/default/bench/bench_bare_reply");
const runsArgument = process.argv.slice(2).find((a) => !a.startsWith("--"));
const transfer = process.argv.slice(2).filter((a) => a.startsWith("--"));
const runs = Number(runsArgument ?? 15);
if (!Number.isInteger(runs) || runs < 1 || !fs.existsSync(bare)) {
  console.error(`usage: node bench/read_file_ratio.mjs [RUNS] [--transfer=…] (needs ${bare}: cmake --build --preset default)`);
  process.exit(2);
}
const CAP = 8 * 1024 * 1024;
const CALL_LIMIT_MS = 60_000;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}
const show = (values) => `median ${median(values).toFixed(1)} ms (min ${Math.min(...values).toFixed(1)}, max ${Math.max(...values).toFixed(1)})`;

// Source-like text with a non-ASCII letter on every line, exactly the editor's cap.
function writeText(file) {
  const line = "const caf\u00e9 = \"text a code editor would open\"; // line\n";
  const lineBytes = Buffer.byteLength(line);
  const lines = Math.floor(CAP / lineBytes);
  fs.writeFileSync(file, line.repeat(lines) + "\n".repeat(CAP - lines * lineBytes));
}

function startBare(env, file) {
  const child = spawn(bare, [...transfer, file], { env, stdio: ["pipe", "pipe", "inherit"] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on("line", (line) => waiting.shift()?.(line));
  const next = (what) => withTimeout(new Promise((resolve) => waiting.push(resolve)), CALL_LIMIT_MS, what);
  return {
    ready: next("the bare window's page"),
    async once() {
      child.stdin.write("go\n");
      return Number(await next("the bare window's answer"));
    },
    stop() {
      child.stdin.end();
      child.kill();
    },
  };
}

const work = fs.mkdtempSync(path.join(os.tmpdir(), "tessvane-bench-read-"));
const file = path.join(work, "eight-mib.txt");
writeText(file);
const env = await startEnvironment();
let floor;
try {
  const app = await env.launch({ service: "down" });
  await app.driver.manage().setTimeouts({ script: CALL_LIMIT_MS });
  floor = startBare(env.env, file);
  await floor.ready;
  const appTimes = [];
  const floorTimes = [];
  for (let run = 1; run <= runs; run++) {
    const measured = await app.driver.executeScript(`
      const started = performance.now();
      const text = await window.__TESSVANE__.core.invoke("read_file", { path: arguments[0] });
      return { ms: performance.now() - started, length: text.length };`, file);
    if (measured.length < CAP / 2) throw new Error(`read_file answered ${measured.length} characters`);
    appTimes.push(measured.ms);
    floorTimes.push(await floor.once());
    console.log(`run ${run}: application ${appTimes.at(-1).toFixed(1)} ms, bare window ${floorTimes.at(-1).toFixed(1)} ms`);
  }
  console.log(`read_file of 8 MiB through the bridge: ${show(appTimes)}`);
  console.log(`bare window's script-message reply of the same text${transfer.length ? ` (${transfer.join(" ")})` : ""}: ${show(floorTimes)}`);
  console.log(`ratio of the medians: ${(median(appTimes) / median(floorTimes)).toFixed(2)}`);
} finally {
  floor?.stop();
  await env.stop();
  fs.rmSync(work, { recursive: true, force: true });
}
