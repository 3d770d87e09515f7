// A virtual X display of the test's own: Xvfb picks a free display number and writes it
// to the descriptor given with -displayfd.
import fs from "node:fs";
import path from "node:path";
import { readLine, startProcess } from "./processes.mjs";

export async function startXvfb({ logDir }) {
  const log = fs.openSync(path.join(logDir, "xvfb.log"), "a");
  const child = startProcess("xvfb", "Xvfb",
    ["-displayfd", "3", "-screen", "0", "1600x1000x24", "-nolisten", "tcp", "-noreset"],
    { stdio: ["ignore", log, log, "pipe"] });
  fs.closeSync(log);
  try {
    const number = await readLine(child.stdio[3], 10_000, "Xvfb to report its display");
    if (!/^\d+$/.test(number)) throw new Error(`Xvfb reported ${number}`);
    return { display: `:${number}`, stop: () => child.stop() };
  } catch (error) {
    await child.stop();
    throw error;
  }
}
