// A later launch of the program in the same session, as a click on a link or a file
// would start it: it hands its arguments to the running instance and ends.
import assert from "node:assert/strict";
import { applicationBinary } from "./app.mjs";
import { startProcess } from "./processes.mjs";
import { withTimeout } from "./wait.mjs";

let launches = 0;

export async function launchAgain(env, app, ...args) {
  const appEnv = { ...env.env, ...app.desktop.env, TESSVANE_URL: app.baseUrl };
  const child = startProcess(`second-launch-${++launches}`, applicationBinary(), args,
    { env: appEnv, logDir: app.logs });
  const exit = await withTimeout(child.exited, 15_000, "the second launch to hand over and exit");
  assert.deepEqual({ code: exit.code, signal: exit.signal }, { code: 0, signal: null },
    "the second launch handed over to a running instance");
}
