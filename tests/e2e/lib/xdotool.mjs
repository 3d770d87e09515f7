// xdotool on the environment's display, bounded in time; its output trimmed.
import { execFile } from "node:child_process";
import { promisify } from "node:util";

const run = promisify(execFile);

export async function xdotool(env, ...args) {
  const { stdout } = await run("xdotool", args, { env: env.env, timeout: 5000 });
  return stdout.trim();
}
