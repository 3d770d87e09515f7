#!/usr/bin/env node
// File finder keystroke, a figure and not a pass/fail test: over a repository of
// 100,001 files open in the application's editor window (one of its files on screen
// under the palette), the milliseconds from one
// key event in the finder's input to the list drawn for it (performance.now() in the
// page, after the frame that follows the key: requestAnimationFrame, then a task),
// and to the list built (the input's handlers done). Two queries take turns run by
// run: a broad one ("e", which every path matches) and a narrow one (its last key
// completes a query that one path matches). The goal is one frame budget, 50 ms.
//   node bench/finder_keystroke.mjs [RUNS]   (default 15)
// TESSVANE_BINARY names another build of the application to measure.
import path from "node:path";
import { createRequire } from "node:module";
import { startEnvironment } from "../tests/e2e/lib/harness.mjs";
import { waitFor } from "../tests/e2e/lib/wait.mjs";
import { ROOT, buildTargets, describe, fixtureRepo, mainWindowSettled, openEditorWindow, runsFromArguments } from "./lib/page_bench.mjs";

const { Key } = createRequire(path.join(ROOT, "tests/e2e/package.json"))("selenium-webdriver");

const runs = runsFromArguments(15);
buildTargets("tessvane-desktop");

// 1,000 folders of 100 files and one file at the top, the one on screen.
const readme = Array.from({ length: 300 }, (_, i) => `Line ${i + 1} of the notes, with \`code\` and a [link](packages/module${i}).`);
const files = [["README.md", readme.join("\n") + "\n"]];
for (let m = 0; m < 1000; m += 1)
  for (let f = 0; f < 100; f += 1)
    files.push([`packages/module${String(m).padStart(3, "0")}/file${String(f).padStart(2, "0")}.ts`, ""]);
const repo = fixtureRepo("finder-repo", { files });

const QUERIES = [
  { name: "broad", typed: "", key: "e", first: "README.md" },
  { name: "narrow", typed: "417/file4", key: "2", first: "packages/module417/file42.ts" },
];

// Measures the next key in the finder's input: the key event's time, the time after
// the input's own handlers (this listener is added after the page's) and the time
// after the next frame.
const ARM = `
  const [typed] = arguments;
  const input = document.getElementById("pinput");
  input.value = typed;
  input.dispatchEvent(new Event("input"));
  window.__finder = null;
  const mark = {};
  const onKey = (event) => {
    mark.key = performance.now();
    requestAnimationFrame(() => setTimeout(() => {
      mark.painted = performance.now();
      const row = document.querySelector("#plist .row");
      mark.first = row && row.textContent;
      window.__finder = mark;
    }));
  };
  const onInput = () => { mark.built = performance.now(); };
  window.addEventListener("keydown", onKey, { capture: true, once: true });
  input.addEventListener("input", onInput, { once: true });
  // Settled first: frames follow the compositor's, so three frames in a row mean the
  // prefix's list is drawn and nothing of it is left for the measured key's frame.
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  return frame().then(frame).then(frame).then(() => true);`;

const env = await startEnvironment();
const figures = Object.fromEntries(QUERIES.map((q) => [q.name, { built: [], painted: [] }]));
try {
  const app = await env.launch();
  await mainWindowSettled(app);
  await openEditorWindow(env, app, path.join(repo, "README.md"), { timeout: 30_000 });
  const { driver } = app;
  await waitFor(() => driver.executeScript('return performance.getEntriesByName("editor-ready").length > 0;'),
    { what: "README.md on screen", timeout: 60_000 });
  await driver.actions().keyDown(Key.CONTROL).sendKeys("p").keyUp(Key.CONTROL).perform();
  await waitFor(() => driver.executeScript("return document.activeElement === document.getElementById('pinput');"),
    { what: "the finder's input" });
  const input = await driver.switchTo().activeElement();
  for (let run = 0; run < runs; run += 1) {
    for (const query of QUERIES) {
      await driver.executeScript(ARM, query.typed);
      await input.sendKeys(query.key);
      const mark = await waitFor(() => driver.executeScript("return window.__finder;"),
        { what: `the list for ${query.typed + query.key}`, timeout: 30_000, interval: 20 });
      if (mark.first !== query.first) throw new Error(`${query.name}: the first row is ${mark.first}, not ${query.first}`);
      figures[query.name].built.push(mark.built - mark.key);
      figures[query.name].painted.push(mark.painted - mark.key);
    }
  }
  await app.stop();
} finally {
  await env.stop();
}
console.log(`file finder over ${files.length} paths: key event → list built, and → list drawn; runs: ${runs}`);
for (const query of QUERIES) {
  const shown = JSON.stringify(query.typed + query.key);
  console.log("  " + describe(`${query.name} ${shown}, built`, figures[query.name].built));
  console.log("  " + describe(`${query.name} ${shown}, drawn`, figures[query.name].painted));
}
