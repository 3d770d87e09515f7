#!/usr/bin/env node
// File finder keystroke, a figure and not a pass/fail test: over a repository of
// 100,001 files open in the application's editor window (one of its files on screen
// under the palette), the milliseconds from one key event in the finder's input to
// the frame that shows the final list for it: the clock stops after the first frame
// (requestAnimationFrame, then a task) in which the rows in the list's view equal
// the query's ranking worked out here and the list holds all of its rows. Each run
// is a fresh application, with three keys in turn: the first key typed in the
// finder ("e", which every path matches), a second broad key over the selected query
// ("f", which 100,000 paths match, not a narrowing of "e"), and a narrow one (its
// last key completes a query that one path matches). Besides, the longest time
// between two frames from the key to the clock's stop, the longest the page's thread
// was held. The goal is one frame budget, 50 ms.
//   node bench/finder_keystroke.mjs [RUNS]   (default 9)
// TESSVANE_BINARY names another build of the application to measure.
import path from "node:path";
import { createRequire } from "node:module";
import { startEnvironment } from "../tests/e2e/lib/harness.mjs";
import { waitFor } from "../tests/e2e/lib/wait.mjs";
import { walkedRanking } from "../tests/pages/lib/walked-ranking.mjs";
import { ROOT, buildTargets, describe, fixtureRepo, mainWindowSettled, openEditorWindow, runsFromArguments } from "./lib/page_bench.mjs";

const { Key } = createRequire(path.join(ROOT, "tests/e2e/package.json"))("selenium-webdriver");

const runs = runsFromArguments(9);
if (!process.env.TESSVANE_BINARY) buildTargets("tessvane-desktop");

// 1,000 folders of 100 files and one file at the top, the one on screen.
const readme = Array.from({ length: 300 }, (_, i) => `Line ${i + 1} of the notes, with \`code\` and a [link](packages/module${i}).`);
const files = [["README.md", readme.join("\n") + "\n"]];
for (let m = 0; m < 1000; m += 1)
  for (let f = 0; f < 100; f += 1)
    files.push([`packages/module${String(m).padStart(3, "0")}/file${String(f).padStart(2, "0")}.ts`, ""]);
const repo = fixtureRepo("finder-repo", { files });
// The order repo_files gives: git's, bytewise by path.
const listed = files.map(([file]) => file).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));

// before: "opening", the key follows the finder's opening at once, as typed by hand;
// "selected", the query stays and is selected, so the key replaces it; otherwise the
// input's text set before the key.
const QUERIES = [
  { name: "first broad", before: "opening", key: "e" },
  { name: "second broad", before: "selected", key: "f" },
  { name: "narrow", before: "417/file4", key: "2" },
].map((query) => ({ ...query, typed: query.before.includes("/") ? query.before : "" }))
  .map((query) => ({ ...query, expected: walkedRanking(query.typed + query.key, listed) }));

// Arms the clock for the next key in the finder's input. The rows are checked on
// every change of the list and once more at the stop, so a list that is changed again
// after matching does not count.
const ARM = `
  const [before, expected, key] = arguments;
  const input = document.getElementById("pinput");
  const plist = document.getElementById("plist");
  if (before === "selected") input.select();
  else if (before !== "opening") {
    input.value = before;
    input.dispatchEvent(new Event("input"));
  }
  window.__finder = null;
  const mark = { longest: 0 };
  const final = () => {
    const rows = [...plist.querySelectorAll(".row")].map((row) => row.textContent);
    if (!rows.length || rows.some((text, i) => text !== expected[i])) return false;
    const height = plist.querySelector(".row").getBoundingClientRect().height;
    const inView = Math.min(expected.length, Math.floor((plist.clientHeight - 12) / height));
    return rows.length >= inView && Math.abs(plist.scrollHeight - 12 - expected.length * height) < 1;
  };
  let armed = false;
  const stopAfterFrame = () => {
    if (armed || window.__finder || !final()) return;
    armed = true;
    requestAnimationFrame(() => setTimeout(() => {
      armed = false;
      if (!final()) return;
      mark.shown = performance.now();
      observer.disconnect();
      window.__finder = mark;
    }));
  };
  const observer = new MutationObserver(stopAfterFrame);
  let lastFrame = 0;
  const frames = (now) => {
    if (lastFrame) mark.longest = Math.max(mark.longest, now - lastFrame);
    lastFrame = now;
    if (!window.__finder) requestAnimationFrame(frames);
  };
  const onKey = (event) => {
    mark.key = Math.min(event.timeStamp, performance.now());
    lastFrame = mark.key;
    requestAnimationFrame(frames);
    observer.observe(plist, { childList: true, subtree: true, characterData: true });
    setTimeout(stopAfterFrame);
  };
  const onQueryKey = (event) => {
    if (event.key !== key) return;
    window.removeEventListener("keydown", onQueryKey, true);
    onKey(event);
  };
  window.addEventListener("keydown", onQueryKey, true);
  if (before === "opening") return true;
  // Settled first: frames follow the compositor's, so three frames in a row mean the
  // prefix's list is drawn and nothing of it is left for the measured key's frame.
  const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
  return frame().then(frame).then(frame).then(() => true);`;

const env = await startEnvironment();
const figures = Object.fromEntries(QUERIES.map((q) => [q.name, { shown: [], longest: [] }]));
try {
  for (let run = 0; run < runs; run += 1) {
    const app = await env.launch();
    try {
      await mainWindowSettled(app);
      await openEditorWindow(env, app, path.join(repo, "README.md"), { timeout: 30_000 });
      const { driver } = app;
      await waitFor(() => driver.executeScript('return performance.getEntriesByName("editor-ready").length > 0'
        + ' && document.querySelectorAll("#tree .row").length > 0;'),
        { what: "README.md on screen and the file list", timeout: 60_000 });
      let input = null;
      for (const query of QUERIES) {
        await driver.executeScript(ARM, query.before, query.expected, query.key);
        if (input) {
          await input.sendKeys(query.key);
        } else {
          await driver.actions().keyDown(Key.CONTROL).sendKeys("p").keyUp(Key.CONTROL).sendKeys(query.key).perform();
          input = await driver.switchTo().activeElement();
        }
        const mark = await waitFor(() => driver.executeScript("return window.__finder;"),
          { what: `the final list for ${query.name} ${query.key}`, timeout: 30_000, interval: 20 });
        figures[query.name].shown.push(mark.shown - mark.key);
        figures[query.name].longest.push(mark.longest);
      }
    } finally {
      await app.stop();
    }
  }
} finally {
  await env.stop();
}
console.log(`file finder over ${files.length} paths: key event → frame with the final list, and the longest frame; runs: ${runs}`);
for (const query of QUERIES) {
  const shown = JSON.stringify(query.typed + query.key);
  console.log("  " + describe(`${query.name} ${shown}, final list on screen`, figures[query.name].shown));
  console.log("  " + describe(`${query.name} ${shown}, longest frame`, figures[query.name].longest));
}
