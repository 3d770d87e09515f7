#!/usr/bin/env node
// Editor page ready, a figure and not a pass/fail test: the milliseconds from the
// start of the editor page's navigation to the first frame drawn with the file in an
// editor, for the application (an edit link for the file, handed over to the running
// application, which opens its editor window) over a bare WebKitGTK window that shows
// the same editor component and file served from memory (bench_bare_editor). Two
// set-ups: the file alone in a repository with the main window on its splash page (no
// board service), and the file in a 2,001-file repository with a board in the main
// window. The sides and set-ups take turns run by run, each run a fresh process.
//   node bench/editor_ready.mjs [RUNS]   (default 7)
// TESSVANE_BINARY names another build of the application to measure.
import fs from "node:fs";
import path from "node:path";
import { makeDesktopHome } from "../tests/e2e/lib/desktop-home.mjs";
import { startEnvironment } from "../tests/e2e/lib/harness.mjs";
import { startProcess } from "../tests/e2e/lib/processes.mjs";
import { waitFor, withTimeout } from "../tests/e2e/lib/wait.mjs";
import {
  BUILD, buildTargets, describe, fixtureRepo, mainWindowSettled, openEditorWindow, ratioOfMedians, runsFromArguments,
} from "./lib/page_bench.mjs";

const runs = runsFromArguments(7);
buildTargets(...(process.env.TESSVANE_BINARY ? [] : ["tessvane-desktop"]), "bench_bare_editor");

// A TypeScript file of 1,500 lines with relative imports, so that the page's clickable
// paths have work to do, in a repository of 40 packages of 50 files.
function mainSource() {
  const lines = [];
  for (let i = 0; i < 40; i += 1) lines.push(`import { part${i} } from "../pkg${i}/file0";`);
  while (lines.length < 1500) {
    const n = lines.length;
    lines.push(`export function step${n}(value: number): number { return part${n % 40}(value) + ${n}; }`);
  }
  return lines.join("\n") + "\n";
}
const files = { "src/app/main.ts": mainSource(), "README.md": "# bench\n" };
for (let p = 0; p < 40; p += 1)
  for (let f = 0; f < 50; f += 1) files[`src/pkg${p}/file${f}.ts`] = `export const part${p} = (v: number) => v + ${f};\n`;
const repo = fixtureRepo("editor-ready-repo", {
  files: Object.entries(files),
  branchChanges: { "src/pkg1/file1.ts": "export const part1 = (v: number) => v * 2;\n" },
  uncommitted: { "src/pkg2/file2.ts": "export const part2 = (v: number) => v * 3;\n", "notes.txt": "new\n" },
});
const alone = fixtureRepo("editor-ready-alone", { files: [["src/app/main.ts", files["src/app/main.ts"]]] });
const SETUPS = [
  { name: "one-file repository, main window on its splash", service: "down", shown: path.join(alone, "src/app/main.ts") },
  { name: "2,001-file repository, board in the main window", service: "up", shown: path.join(repo, "src/app/main.ts") },
];

const READY = `const entry = performance.getEntriesByName("editor-ready")[0]; return entry ? entry.startTime : null;`;

const env = await startEnvironment();
const scratch = fs.mkdtempSync(path.join(env.root, "bare-"));

async function applicationRun({ service, shown }) {
  const app = await env.launch({ service });
  try {
    await mainWindowSettled(app);
    await openEditorWindow(env, app, shown, { timeout: 30_000 });
    // The figure is the mark's own time, so it is read seldom: each read is a script
    // run in the page, and frequent ones would take the page's time while it starts.
    return await waitFor(() => app.driver.executeScript(READY), { what: "the editor page's ready mark", timeout: 60_000, interval: 1000 });
  } finally {
    await app.stop();
  }
}

let bareRuns = 0;
async function bareRun({ shown }) {
  const desktop = makeDesktopHome(path.join(scratch, String(++bareRuns)));
  const child = startProcess("bare-editor", path.join(BUILD, "bench/bench_bare_editor"),
    [path.join(BUILD, "web-generated"), shown], { env: { ...env.env, ...desktop.env }, stdio: ["ignore", "pipe", "ignore"] });
  let out = "";
  child.stdout.on("data", (chunk) => { out += chunk; });
  const { code } = await withTimeout(child.exited, 60_000, "the bare editor window");
  const value = Number(out.trim());
  if (code !== 0 || !Number.isFinite(value)) throw new Error(`bench_bare_editor failed (status ${code}): ${out}`);
  return value;
}

const figures = SETUPS.map(() => ({ app: [], bare: [] }));
try {
  for (let run = 0; run < runs; run += 1) {
    for (const [index, setup] of SETUPS.entries()) {
      figures[index].app.push(await applicationRun(setup));
      figures[index].bare.push(await bareRun(setup));
    }
  }
} finally {
  await env.stop();
}
console.log(`editor page ready: navigation start → first frame with src/app/main.ts in an editor; runs: ${runs}`);
for (const [index, setup] of SETUPS.entries()) {
  const { app, bare } = figures[index];
  console.log(`  ${setup.name}:`);
  console.log("    " + describe("application", app));
  console.log("    " + describe("bare window", bare));
  console.log(`    ratio of medians: ${ratioOfMedians(app, bare)}`);
}
