// openbox gives windows real focus, hiding and iconifying, as on a desktop. It is
// ready once it has announced its desktops on the root window.
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import { startProcess } from "./processes.mjs";
import { waitFor } from "./wait.mjs";

const run = promisify(execFile);

export async function startOpenbox({ env, logDir }) {
  const child = startProcess("openbox", "openbox", ["--sm-disable"], { env, logDir });
  try {
    await waitFor(async () => {
      if (child.exitCode !== null) throw new Error(`openbox exited with ${child.exitCode}`);
      await run("xdotool", ["get_num_desktops"], { env, timeout: 2000 });
      return true;
    }, { timeout: 10_000, what: "openbox to manage the display" });
  } catch (error) {
    await child.stop();
    throw error;
  }
  return { stop: () => child.stop() };
}
