// The invoke channel with long texts: a refused call's arguments never reach the
// application's process, long arguments and long answers arrive whole and exact,
// and arguments over the limit of one call are refused with a clear text.
import assert from "node:assert/strict";
import fs from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { startEnvironment } from "./lib/harness.mjs";
import { invoke, waitForText, waitForUrl } from "./lib/page.mjs";

const UNREACHABLE = "unreachable — connect the WireGuard mesh";
const MIB = 1024 * 1024;

// The application's own process (WebKitWebDriver starts it): the one on this test's
// display; its command name is cut to fifteen characters by the kernel.
function applicationPid(display) {
  const found = fs.readdirSync("/proc").filter((entry) => {
    if (!/^\d+$/.test(entry)) return false;
    try {
      return fs.readFileSync(`/proc/${entry}/comm`, "utf8").trim() === "tessvane-deskto" &&
        fs.readFileSync(`/proc/${entry}/environ`, "utf8").split("\0").includes(`DISPLAY=${display}`);
    } catch {
      return false;
    }
  });
  assert.equal(found.length, 1, `one application process on ${display}: ${found}`);
  return Number(found[0]);
}

function memoryKib(pid, field) {
  const line = fs.readFileSync(`/proc/${pid}/status`, "utf8").split("\n").find((l) => l.startsWith(`${field}:`));
  return Number(line.split(/\s+/)[1]);
}

// Runs a call in the page with arguments the page builds itself (WebDriver would
// carry them through the application's process otherwise): `build` is the body of a
// function of `arguments` that returns the call's arguments.
function invokeBuilt(driver, name, build, ...args) {
  return driver.executeScript(
    `const [name, ...rest] = arguments;
     const args = (function () { ${build} }).apply(null, rest);
     return window.__TESSVANE__.core.invoke(name, args).then(
       (value) => ({ ok: true, value: value === undefined ? null : value }),
       (error) => ({ ok: false, error: typeof error === "string" ? error : String(error && error.message || error) }));`,
    name, ...args);
}

// Sends a call whose arguments are the given JSON text as it is, the way the bridge
// object hands a call on, and answers like `invoke`. `build` is the body of a function
// of `arguments` that returns the text.
function invokeText(driver, name, build, ...args) {
  return driver.executeScript(
    `const [name, ...rest] = arguments;
     const text = (function () { ${build} }).apply(null, rest);
     const id = 1e9 + Math.floor(Math.random() * 1e9);
     return new Promise((resolve) => {
       document.addEventListener("__tessvane_answer", function answered(event) {
         const header = JSON.parse(event.lastEventId);
         if (header.id !== id) return;
         document.removeEventListener("__tessvane_answer", answered);
         const value = JSON.parse(event.data);
         resolve(header.ok ? { ok: true, value } : { ok: false, error: value });
       });
       document.dispatchEvent(new MessageEvent("__tessvane_invoke",
         { data: text, lastEventId: JSON.stringify({ id, cmd: name, kind: "json" }) }));
     });`,
    name, ...args);
}

let env;
before(async () => {
  env = await startEnvironment();
});
after(async () => {
  await env?.stop();
});

describe("a refused call from the board page", { timeout: 120_000 }, () => {
  let app;
  before(async () => {
    app = await env.launch();
    await waitForUrl(app.driver, `${app.baseUrl}/`, { timeout: 20_000 });
  });
  after(async () => {
    await app?.stop();
  });

  test("is rejected without its 40 MB of arguments reaching the application's process", async () => {
    const pid = applicationPid(env.display);
    // Resets the process's peak resident memory to what it holds now.
    fs.writeFileSync(`/proc/${pid}/clear_refs`, "5");
    const before = memoryKib(pid, "VmHWM");
    const answer = await invokeBuilt(app.driver, "target", "return { blob: 'x'.repeat(arguments[0]) };", 40_000_000);
    assert.deepEqual(answer, { ok: false, error: "Command target not allowed by ACL" });
    const grown = memoryKib(pid, "VmHWM") - before;
    // Holding the arguments even once would take 40 MB.
    assert.ok(grown < 16 * 1024, `the application's peak memory grew by ${grown} KiB`);
  });
});

describe("long texts from a local page", { timeout: 180_000 }, () => {
  let app;
  let folder;
  before(async () => {
    folder = fs.realpathSync(fs.mkdtempSync(path.join(tmpdir(), "tessvane-e2e-invoke-")));
    app = await env.launch({ service: "down" });
    await waitForText(app.driver, "status", UNREACHABLE);
  });
  after(async () => {
    await app?.stop();
    if (folder) fs.rmSync(folder, { recursive: true, force: true });
  });

  test("a text of several parts each way is written and read back exactly", async () => {
    const file = path.join(folder, "long.txt");
    // Escapes, letters of two to four bytes and surrogate pairs at every phase of the
    // parts' limits, so that cuts fall inside all of them.
    const build = `const unit = 'a\\u00e9"\\\\\\n\\u0001\\u20ac\\ud83d\\ude42';
                   return { path: arguments[0], content: unit.repeat(Math.ceil(arguments[1] / unit.length)) };`;
    const written = await invokeBuilt(app.driver, "write_file", build, file, 3 * MIB);
    assert.deepEqual(written, { ok: true, value: null });
    const unit = "a\u00e9\"\\\n\u0001\u20ac\ud83d\ude42";
    const expected = unit.repeat(Math.ceil((3 * MIB) / unit.length));
    assert.equal(fs.readFileSync(file, "utf8"), expected);

    const same = await app.driver.executeScript(
      `const [file, length] = arguments;
       const unit = 'a\\u00e9"\\\\\\n\\u0001\\u20ac\\ud83d\\ude42';
       const wanted = unit.repeat(Math.ceil(length / unit.length));
       const text = await window.__TESSVANE__.core.invoke("read_file", { path: file });
       if (text === wanted) return "same";
       let at = 0;
       while (at < text.length && text[at] === wanted[at]) at++;
       return \`\${text.length} code units, first difference at \${at}\`;`,
      file, 3 * MIB);
    assert.equal(same, "same");
  });

  test("a long rejection comes back whole", async () => {
    // The argument reader quotes the value it refuses.
    const answer = await invokeBuilt(app.driver, "artifact_save",
      "return { cardId: 'q'.repeat(arguments[0]), content: '' };", 2 * MIB);
    assert.equal(answer.ok, false);
    assert.equal(answer.error,
      `invalid args \`cardId\` for command \`artifact_save\`: invalid type: string "${"q".repeat(2 * MIB)}", expected i64`);
  });

  test("arguments over the limit of one call are refused and nothing is written", async () => {
    const file = path.join(folder, "too-long.txt");
    const answer = await invokeBuilt(app.driver, "write_file",
      "return { path: arguments[0], content: 'x'.repeat(arguments[1]) };", file, 64 * MIB);
    const length = JSON.stringify({ path: file, content: "" }).length + 64 * MIB;
    assert.deepEqual(answer, {
      ok: false,
      error: `the arguments of write_file are ${length} characters long, over the limit of ${64 * MIB} for one call`,
    });
    assert.equal(fs.existsSync(file), false);
  });

  test("raw bytes, short or long, reach the command as bytes", async () => {
    for (const size of [3, 2 * MIB]) {
      const answer = await invokeBuilt(app.driver, "read_file", "return new Uint8Array(arguments[0]).fill(7);", size);
      assert.deepEqual(answer, {
        ok: false,
        error: "invalid args `path` for command `read_file`: command read_file expected a value for key path " +
          "but the IPC call used a bytes payload",
      }, `${size} bytes`);
    }
  });

  test("64 long saves and 64 long reads at once all answer, each with its own text", async () => {
    // Each call's text is its own: a letter and the call's number, a MiB long.
    const failures = await app.driver.executeScript(
      `const [folder, size] = arguments;
       const invoke = window.__TESSVANE__.core.invoke;
       const text = (i) => (String.fromCharCode(97 + i % 26) + i + "\u00e9").repeat(size / 4);
       const file = (i) => folder + "/many-" + i + ".txt";
       const calls = [...Array(64).keys()];
       const failures = [];
       await Promise.all(calls.map((i) => invoke("write_file", { path: file(i), content: text(i) }).then(
         (value) => { if (value !== null) failures.push("write " + i + " answered " + value); },
         (error) => failures.push("write " + i + ": " + error))));
       await Promise.all(calls.map((i) => invoke("read_file", { path: file(i) }).then(
         (value) => { if (value !== text(i)) failures.push("read " + i + " gave " + value.length + " code units"); },
         (error) => failures.push("read " + i + ": " + error))));
       return failures;`,
      folder, MIB);
    assert.deepEqual(failures, []);
    for (const i of [0, 31, 63]) {
      const unit = String.fromCharCode(97 + (i % 26)) + i + "\u00e9";
      assert.equal(fs.readFileSync(path.join(folder, `many-${i}.txt`), "utf8"), unit.repeat(MIB / 4));
    }
  });

  test("arguments nested up to the limit are read and deeper ones refused, the application staying up", async () => {
    const nested = "return arguments[0] + '['.repeat(arguments[1]) + ']'.repeat(arguments[1]) + '}';";
    // The arguments' object is the first of the 512 levels.
    const cases = [
      ["plugin:event|emit", '{"event":"deep","payload":', 511, { ok: true, value: null }],
      ["write_file", '{"path":', 511, { ok: false,
        error: "invalid args `path` for command `write_file`: invalid type: sequence, expected a string" }],
    ];
    for (const [command, opening, depth, answer] of cases) {
      assert.deepEqual(await invokeText(app.driver, command, nested, opening, depth), answer, `${command} at the limit`);
      for (const deeper of [depth + 1, 100_000]) {
        assert.deepEqual(await invokeText(app.driver, command, nested, opening, deeper), {
          ok: false, error: `the arguments of ${command} are nested deeper than the limit of 512 levels`,
        }, `${command} at ${deeper + 1} levels`);
      }
    }
    assert.deepEqual(await invoke(app.driver, "is_dir", { path: folder }), { ok: true, value: true });
  });

  test("arguments after a byte-order mark are not JSON", async () => {
    assert.deepEqual(await invokeText(app.driver, "is_dir", "return '\\ufeff' + JSON.stringify({ path: arguments[0] });", folder),
      { ok: false, error: "malformed message" });
  });

  test("a short call still answers and a refused one keeps its text", async () => {
    assert.deepEqual(await invoke(app.driver, "is_dir", { path: folder }), { ok: true, value: true });
    assert.deepEqual(await invokeBuilt(app.driver, "plugin:dialog|open", "return { blob: 'x'.repeat(arguments[0]) };", 2 * MIB),
      { ok: false, error: "Command plugin:dialog|open not allowed by ACL" });
  });
});
