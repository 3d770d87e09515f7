// Ending the application while a long save is being written: by SIGTERM, SIGINT or
// SIGHUP, by the menu's Quit and by the menu-bar helper's quit. The save under way
// finishes, so the file is whole with its new content and nothing is left beside
// it, whether it is written in place (a file with a second name) or through a
// temporary file that takes its place.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { applicationBinary } from "./lib/app.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { waitForText } from "./lib/page.mjs";
import { processesOfRun } from "./lib/processes.mjs";
import { waitFor } from "./lib/wait.mjs";
import { xdotool } from "./lib/xdotool.mjs";

const FAKE_HELPER = path.resolve(path.dirname(fileURLToPath(import.meta.url)),
  "../fixtures/fake-tray-helper/tessvane-tray-helper");
const UNREACHABLE = "unreachable — connect the WireGuard mesh";
const MiB = 1024 * 1024;
const OLD_SIZE = 80 * MiB;
const NEW_SIZE = 60 * MiB;

function alive(pid) {
  try {
    // A zombie has ended: only its parent has not collected it yet.
    return !/^\S+ \(.*\) Z/.test(fs.readFileSync(`/proc/${pid}/stat`, "utf8"));
  } catch {
    return false;
  }
}

// Whether the file's first byte is one of the new content.
function startsNew(file) {
  const descriptor = fs.openSync(file, "r");
  const first = Buffer.alloc(1);
  fs.readSync(descriptor, first, 0, 1, 0);
  fs.closeSync(descriptor);
  return first[0] === 0x62;
}

// Whether every byte of the file is `byte` and there are `size` of them.
function holdsOnly(file, byte, size) {
  const content = fs.readFileSync(file);
  return content.length === size && content.equals(Buffer.alloc(size, byte));
}

const signal = (name) => ({ name, prepare: async () => {}, end: ({ pid }) => process.kill(pid, name) });

const ENDINGS = [
  signal("SIGTERM"),
  signal("SIGINT"),
  signal("SIGHUP"),
  {
    name: "the menu's Quit",
    // The window has the focus before the save starts, so that only the key is left.
    prepare: async (env) => {
      const main = (await xdotool(env, "search", "--onlyvisible", "--name", "^Tessvane$")).split("\n")[0];
      await xdotool(env, "windowactivate", "--sync", main);
      await waitFor(async () => (await xdotool(env, "getactivewindow")) === main, { what: "main to take the focus" });
    },
    end: ({ env }) => xdotool(env, "key", "ctrl+q"),
  },
  {
    name: "the helper's quit",
    prepare: async () => {},
    // The helper is blocked writing its actions into the pipe until this line comes.
    end: ({ actions }) => fs.writeFileSync(actions, '{"action":"quit"}\n'),
  },
];

const SAVES = [
  {
    name: "an in-place save (a file with a second name)",
    prepare: (folder, file) => fs.linkSync(file, path.join(folder, "second-name.txt")),
    names: ["doc.txt", "second-name.txt"],
    // The first bytes are new while the rest is still old.
    underWay: (folder, file) => startsNew(file),
  },
  {
    name: "a replacing save (a temporary file, then a rename)",
    prepare: () => {},
    names: ["doc.txt"],
    // The temporary file is there; a save too quick to be seen under way still
    // leaves the test to its end.
    underWay: (folder, file) =>
      fs.readdirSync(folder).some((name) => name.startsWith(".doc.txt.tessvane-")) || startsNew(file),
  },
];

describe("ending the application during a long save", { timeout: 280_000 }, () => {
  let env;
  let binary;
  let fixtures;

  before(async () => {
    env = await startEnvironment({ openbox: true });
    // The application finds its helper beside itself: a copy of it sits beside the
    // scriptable fake.
    const programs = path.join(env.root, "programs");
    fs.mkdirSync(programs);
    binary = path.join(programs, "tessvane-desktop");
    fs.copyFileSync(applicationBinary(), binary);
    fs.copyFileSync(FAKE_HELPER, path.join(programs, "tessvane-tray-helper"));
    fs.chmodSync(binary, 0o755);
    fs.chmodSync(path.join(programs, "tessvane-tray-helper"), 0o755);
    fixtures = path.join(env.root, "files");
    fs.mkdirSync(fixtures);
  });
  after(async () => {
    await env?.stop();
  });

  for (const ending of ENDINGS) {
    for (const save of SAVES) {
      test(`${ending.name} during ${save.name} leaves the file whole and nothing beside it`, async () => {
        const folder = fs.mkdtempSync(path.join(fixtures, "case-"));
        const file = path.join(folder, "doc.txt");
        fs.writeFileSync(file, Buffer.alloc(OLD_SIZE, "a"));
        save.prepare(folder, file);
        const actions = path.join(folder, "..", `${path.basename(folder)}-actions`);
        execFileSync("mkfifo", [actions]);

        const helperLog = path.join(folder, "..", `${path.basename(folder)}-helper.log`);
        const app = await env.launch({
          service: "down",
          binary,
          env: { FAKE_HELPER_LOG: helperLog, FAKE_HELPER_ACTIONS: actions },
        });
        try {
          await waitForText(app.driver, "status", UNREACHABLE);
          // The helper has its first state line, so it is waiting on the actions pipe.
          await waitFor(() => fs.existsSync(helperLog) && fs.statSync(helperLog).size > 0,
            { timeout: 30_000, what: "the helper's first state line" });
          const [pid] = processesOfRun("tessvane-desktop", app.desktop.home);
          assert.ok(pid, "the application process is found");
          await ending.prepare(env);
          // The save is started and not awaited: the application ends under it.
          await app.driver.executeScript(
            `window.__TESSVANE__.core.invoke("write_file", { path: arguments[0], content: "b".repeat(arguments[1]) })
               .catch(() => {});`, file, NEW_SIZE);
          await waitFor(() => save.underWay(folder, file), { timeout: 60_000, interval: 2, what: "the save to be under way" });
          await ending.end({ env, pid, actions });
          await waitFor(() => !alive(pid), { timeout: 60_000, what: "the application to end" });

          assert.deepEqual(fs.readdirSync(folder).sort(), save.names);
          assert.ok(holdsOnly(file, 0x62, NEW_SIZE), "the file holds the whole new content");
        } finally {
          // The fake helper may still wait to write its actions.
          const release = fs.openSync(actions, fs.constants.O_RDWR | fs.constants.O_NONBLOCK);
          fs.closeSync(release);
          await app.stop();
          fs.rmSync(folder, { recursive: true, force: true });
        }
      });
    }
  }
});
