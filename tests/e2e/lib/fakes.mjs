// The recording services on the private bus; each writes the calls (or, for the badge,
// the signals) it receives to a JSON-lines file of its own.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { readLine, startProcess } from "./processes.mjs";

const FAKES_DIR = path.join(path.dirname(fileURLToPath(import.meta.url)), "fakes");
// The python3 first on the search path may lack the GObject bindings.
const PYTHON = "/usr/bin/python3";

function readJsonLines(file) {
  return fs.readFileSync(file, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
}

export async function startFake(name, { env, root, logDir }) {
  const calls = path.join(root, `${name}.calls.jsonl`);
  fs.writeFileSync(calls, "");
  const log = fs.openSync(path.join(logDir, `${name}.log`), "a");
  // -B: no bytecode cache beside the scripts in the source tree.
  const child = startProcess(name, PYTHON, ["-B", path.join(FAKES_DIR, `${name}.py`), calls],
    { env, stdio: ["ignore", "pipe", log] });
  fs.closeSync(log);
  try {
    const line = await readLine(child.stdout, 10_000, `${name} to be ready on the bus`);
    if (line !== "ready") throw new Error(`${name} said ${line}`);
    child.stdout.resume();
  } catch (error) {
    await child.stop();
    throw error;
  }
  return {
    calls: () => readJsonLines(calls),
    clear: () => fs.writeFileSync(calls, ""),
    stop: () => child.stop(),
  };
}
