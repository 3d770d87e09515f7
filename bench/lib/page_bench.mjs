// What the page benchmarks share: building their programs, fixture repositories kept
// between runs, the editor window of a running application, and the figures' report.
// They drive the real application with the end-to-end suite's harness (its display,
// private bus, board service and WebDriver).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { withoutGitVariables } from "../../tests/e2e/lib/git.mjs";
import { waitFor } from "../../tests/e2e/lib/wait.mjs";

export { openEditorWindow } from "../../tests/e2e/lib/editor-window.mjs";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const BUILD = path.join(ROOT, "build/default");

export function buildTargets(...targets) {
  execFileSync("cmake", ["--preset", "default"], { cwd: ROOT, stdio: ["ignore", "ignore", "inherit"] });
  execFileSync("cmake", ["--build", BUILD, "--target", ...targets], { cwd: ROOT, stdio: ["ignore", "ignore", "inherit"] });
}

export function runsFromArguments(fallback) {
  const text = process.argv[2] ?? String(fallback);
  if (!/^[1-9][0-9]*$/.test(text)) {
    console.error(`usage: ${path.basename(process.argv[1])} [RUNS] (default ${fallback})`);
    process.exit(2);
  }
  return Number(text);
}

function git(cwd, ...args) {
  execFileSync("git", args, {
    cwd,
    stdio: ["ignore", "ignore", "inherit"],
    env: {
      ...withoutGitVariables(process.env),
      GIT_CONFIG_GLOBAL: "/dev/null",
      GIT_CONFIG_NOSYSTEM: "1",
      GIT_AUTHOR_NAME: "Bench",
      GIT_AUTHOR_EMAIL: "bench@example.invalid",
      GIT_COMMITTER_NAME: "Bench",
      GIT_COMMITTER_EMAIL: "bench@example.invalid",
    },
  });
}

/**
 * A repository under build/default/bench/NAME, made once and kept: `files` maps each
 * relative path to its text. Committed on "main", then a branch "feature" with the
 * changes of `branchChanges`; `uncommitted` is written without committing.
 */
export function fixtureRepo(name, { files, branchChanges = {}, uncommitted = {} }) {
  const repo = path.join(BUILD, "bench", name);
  const done = path.join(repo, ".git", "bench-complete");
  if (fs.existsSync(done)) return repo;
  fs.rmSync(repo, { recursive: true, force: true });
  const write = (entries) => {
    for (const [file, text] of entries) {
      fs.mkdirSync(path.join(repo, path.dirname(file)), { recursive: true });
      fs.writeFileSync(path.join(repo, file), text);
    }
  };
  write(files);
  git(repo, "init", "-q", "-b", "main");
  git(repo, "add", ".");
  git(repo, "commit", "-q", "-m", "first");
  git(repo, "checkout", "-q", "-b", "feature");
  if (Object.keys(branchChanges).length) {
    write(Object.entries(branchChanges));
    git(repo, "commit", "-q", "-am", "second");
  }
  write(Object.entries(uncommitted));
  fs.writeFileSync(done, "");
  return repo;
}

// The main window's page fully loaded, so that its start does not overlap the measure.
export async function mainWindowSettled(app) {
  await waitFor(async () => (await app.driver.executeScript("return document.readyState;")) === "complete",
    { what: "the main window's page", timeout: 30_000 });
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
}

// The ratio of two sides' medians, with the 5th and 95th percentiles of that ratio
// over resamplings of each side's runs: on a shared machine one pass's ratio moves by
// more than most changes do. The seed is fixed, so the same runs give the same line.
export function ratioOfMedians(numerator, denominator, resamplings = 2000) {
  // mulberry32: 32-bit integer steps, exact in JavaScript's numbers.
  let seed = 1;
  const random = () => {
    seed = (seed + 0x6d2b79f5) | 0;
    let t = Math.imul(seed ^ (seed >>> 15), 1 | seed);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const resample = (values) => values.map(() => values[Math.floor(random() * values.length)]);
  const ratios = Array.from({ length: resamplings },
    () => median(resample(numerator)) / median(resample(denominator))).sort((a, b) => a - b);
  const ratio = median(numerator) / median(denominator);
  return `${ratio.toFixed(2)} (5th–95th percentile over resampled runs: ${ratios[Math.floor(resamplings * 0.05)].toFixed(2)}–${ratios[Math.floor(resamplings * 0.95)].toFixed(2)})`;
}

// One line per side: the median with the range, then the runs in their order.
export function describe(label, values, unit = "ms") {
  const fixed = (v) => v.toFixed(1);
  return `${label}: median ${fixed(median(values))} ${unit} (min ${fixed(Math.min(...values))}, max ${fixed(Math.max(...values))}; runs ${values.map(fixed).join(" ")})`;
}
