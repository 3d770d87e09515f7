// Child processes of the harness: each one's output goes to a log file of the test's
// temporary folder, and stopping one also stops what it started (found through /proc
// by parent id), so that no process outlives its test.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { sleep, withTimeout } from "./wait.mjs";

function childrenOf(pid) {
  const found = [];
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
    } catch {
      continue;
    }
    // The command name sits in parentheses and may hold blanks; the parent id is the
    // second field after it.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    if (Number(fields[1]) === pid) found.push(Number(entry));
  }
  return found;
}

// The ids of the processes called `command` (cut to the 15 bytes the system keeps) of
// one application run, told apart from those of other test files running at the same
// time by the run's HOME in their environment.
export function processesOfRun(command, home) {
  return fs.readdirSync("/proc").filter((entry) => /^\d+$/.test(entry)).filter((pid) => {
    try {
      if (fs.readFileSync(`/proc/${pid}/comm`, "utf8").trim() !== command.slice(0, 15)) return false;
      return fs.readFileSync(`/proc/${pid}/environ`, "utf8").split("\0").includes(`HOME=${home}`);
    } catch {
      return false;
    }
  }).map(Number);
}

// The process and every descendant, deepest first.
export function processTree(pid) {
  const order = [];
  const visit = (p) => {
    for (const child of childrenOf(p)) visit(child);
    order.push(p);
  };
  visit(pid);
  return order;
}

// Every process still running when the test process ends (a failed set-up, a time-out
// of the test runner, an interrupt) is killed with its descendants.
const running = new Set();
function killAllNow() {
  for (const pid of running) for (const p of processTree(pid)) signal(p, "SIGKILL");
  running.clear();
}
process.on("exit", killAllNow);
for (const name of ["SIGINT", "SIGTERM", "SIGHUP"]) {
  process.once(name, () => {
    killAllNow();
    process.exit(128 + ({ SIGHUP: 1, SIGINT: 2, SIGTERM: 15 })[name]);
  });
}

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

function signal(pid, name) {
  try {
    process.kill(pid, name);
  } catch {
    // Already gone.
  }
}

// Sends SIGTERM to the process tree, then SIGKILL to whatever is left after `grace` ms.
export async function stopTree(pid, grace = 3000) {
  if (!pid) return;
  const tree = processTree(pid);
  for (const p of tree) signal(p, "SIGTERM");
  const deadline = Date.now() + grace;
  while (tree.some(alive) && Date.now() < deadline) await sleep(50);
  for (const p of tree) if (alive(p)) signal(p, "SIGKILL");
}

/**
 * Starts a program with its standard output and error appended to `logDir/<name>.log`
 * (unless `stdio` says otherwise). Returns the child with `exited`, a promise of its
 * exit, and `stop()`, which ends it and its descendants.
 */
export function startProcess(name, command, args, { env, logDir, stdio, cwd } = {}) {
  const log = logDir ? fs.openSync(path.join(logDir, `${name}.log`), "a") : "ignore";
  const child = spawn(command, args, { env, cwd, stdio: stdio ?? ["ignore", log, log] });
  if (typeof log === "number") fs.closeSync(log);
  if (child.pid) running.add(child.pid);
  child.exited = new Promise((resolve) => {
    child.once("exit", (code, sig) => {
      running.delete(child.pid);
      resolve({ code, signal: sig });
    });
    child.once("error", (error) => resolve({ code: null, signal: null, error }));
  });
  child.stop = async (grace) => {
    if (child.exitCode === null && child.signalCode === null) await stopTree(child.pid, grace);
    await withTimeout(child.exited, 5000, `${name} to exit`).catch(() => {});
  };
  return child;
}

// Reads a line that the process writes to the given pipe (for example a display number
// or a bus address), within `timeout` ms.
export function readLine(stream, timeout, what) {
  return withTimeout(new Promise((resolve, reject) => {
    let text = "";
    const onData = (chunk) => {
      text += chunk.toString("utf8");
      const end = text.indexOf("\n");
      if (end >= 0) {
        stream.off("data", onData);
        resolve(text.slice(0, end).trim());
      }
    };
    stream.on("data", onData);
    stream.once("end", () => reject(new Error(`${what}: stream ended before a line (${text})`)));
  }), timeout, what);
}
