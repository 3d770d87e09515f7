// The test world itself, without the application: the board service answers and
// records as the end-to-end suites rely on, and the fakes on the private bus and the
// recording opener catch what a program asks of the desktop.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { promisify } from "node:util";
import { after, before, describe, test } from "node:test";
import { startBoardService } from "../fixtures/board-service/board-service.mjs";
import { makeDesktopHome } from "./lib/desktop-home.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { startProcess } from "./lib/processes.mjs";
import { waitFor } from "./lib/wait.mjs";

const run = promisify(execFile);

describe("board service", { timeout: 60_000 }, () => {
  let service;
  const bearer = { authorization: "Bearer secret-1" };
  const get = (p, headers = {}) => fetch(service.url + p, { headers, signal: AbortSignal.timeout(5000) });

  before(async () => {
    service = await startBoardService({ token: "secret-1" });
  });
  after(async () => {
    await service?.stop();
  });

  test("board pages show their own address and the links the tests click", async () => {
    const answer = await get("/boards/alpha?iframe=other");
    assert.equal(answer.status, 200);
    const html = await answer.text();
    assert.ok(html.includes(`<span id="addr">${service.url}/boards/alpha?iframe=other</span>`));
    for (const [id, href] of [
      ["same-host-other-port", `${service.otherPortUrl}/boards/alpha`],
      ["other-host", `${service.otherHostUrl}/boards/alpha`],
      ["mailto", "mailto:someone@example.com"],
      ["download", "/files/report.txt"],
    ]) assert.ok(html.includes(`id="${id}" href="${href}"`), id);
    assert.ok(html.includes(`<iframe id="frame" src="${service.otherHostUrl}/boards/alpha/framed"`));
    const second = await (await fetch(`${service.otherPortUrl}/boards/alpha`)).text();
    assert.ok(second.includes(`id="same-host-other-port" href="${service.url}/boards/alpha"`),
      "the second port links back to the first");
  });

  test("the tray API wants the configured bearer token", async () => {
    assert.equal((await get("/api/v1/tray")).status, 401);
    assert.equal((await get("/api/v1/tray", { authorization: "Bearer secret-2" })).status, 401);
    const answer = await get("/api/v1/tray", bearer);
    assert.equal(answer.status, 200);
    assert.deepEqual(Object.keys(await answer.json()), ["boards", "listeners", "work", "questions"]);
    service.setTray([1, 2]);
    assert.deepEqual(await (await get("/api/v1/tray", bearer)).json(), [1, 2]);
  });

  test("the card file API stores the content under the answered address", async () => {
    const post = (id, body, headers = bearer) => fetch(`${service.url}/api/v1/cards/${id}/file`,
      { method: "POST", headers: { "content-type": "application/json", ...headers }, body });
    assert.equal((await post(7, JSON.stringify({ content: "x" }), {})).status, 401);
    assert.equal((await post(7, "{not json")).status, 400);
    const answer = await post(-5, JSON.stringify({ content: "<p>é</p>" }));
    assert.deepEqual(await answer.json(), { fileUrl: "/files/cards/-5.html" });
    assert.equal(await (await get("/files/cards/-5.html")).text(), "<p>é</p>");
  });

  test("downloads are attachments; unknown files are 404", async () => {
    const answer = await get("/files/report.txt");
    assert.equal(answer.headers.get("content-disposition"), 'attachment; filename="report.txt"');
    assert.equal((await get("/files/none.txt")).status, 404);
  });

  test("behaviours: fixed status, garbage, delay, hold until released, cleared", async () => {
    service.setBehaviour({ path: "/healthz", status: 500 });
    assert.equal((await get("/healthz")).status, 500);
    service.setBehaviour({ path: "/api/*", garbage: true });
    assert.equal(await (await get("/api/v1/tray", bearer)).text(), "<<this is not JSON>>");
    service.setBehaviour({ path: "/api/*", clear: true });

    service.setBehaviour({ path: "/healthz", delayMs: 300 });
    const started = Date.now();
    assert.equal(await (await get("/healthz")).text(), "ok");
    assert.ok(Date.now() - started >= 290);

    service.setBehaviour({ path: "/healthz", hold: true });
    const probes = service.log().filter((entry) => entry.path === "/healthz").length;
    let settled = false;
    const held = get("/healthz").finally(() => { settled = true; });
    // The service runs in this process: once it has logged the request, the request
    // is held, or was answered at once.
    await waitFor(() => service.log().filter((entry) => entry.path === "/healthz").length > probes,
      { interval: 20, what: "the held request to arrive" });
    assert.equal(settled, false, "held until released");
    service.release("/healthz");
    assert.equal((await held).status, 200);
    service.setBehaviour({ path: "/healthz", clear: true });
  });

  test("every request is logged with its authorization header", async () => {
    service.reset();
    await get("/healthz");
    await get("/api/v1/tray", bearer);
    const log = service.log();
    assert.deepEqual(log.map((e) => [e.method, e.path, e.authorization]),
      [["GET", "/healthz", null], ["GET", "/api/v1/tray", "Bearer secret-1"]]);
  });

  test("the command line writes its port file and takes behaviours", async () => {
    const dir = fs.mkdtempSync("/tmp/board-service-cli-");
    const portFile = path.join(dir, "port");
    const child = startProcess("board-service", process.execPath,
      [new URL("../fixtures/board-service/server.mjs", import.meta.url).pathname,
        "--port-file", portFile, "--token", "t", "--fail", "/healthz=404"], { logDir: dir });
    try {
      const port = await waitFor(() => fs.existsSync(portFile) && fs.readFileSync(portFile, "utf8").trim(),
        { what: "the port file" });
      assert.equal((await fetch(`http://127.0.0.1:${port}/healthz`)).status, 404);
      const control = await fetch(`http://127.0.0.1:${port}/_control/behaviour`,
        { method: "POST", body: JSON.stringify({ path: "/healthz", clear: true }) });
      assert.equal(control.status, 200);
      assert.equal((await fetch(`http://127.0.0.1:${port}/healthz`)).status, 200);
    } finally {
      await child.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  });
});

describe("desktop environment", { timeout: 60_000 }, () => {
  let env;
  before(async () => {
    env = await startEnvironment({ openbox: true });
  });
  after(async () => {
    await env?.stop();
  });

  test("the fakes on the private bus record the calls they receive", async () => {
    env.fileManager.clear();
    env.notifications.clear();
    const call = (...args) => run("gdbus", ["call", "--session", ...args], { env: env.env, timeout: 5000 });
    await call("--dest", "org.freedesktop.FileManager1", "--object-path", "/org/freedesktop/FileManager1",
      "--method", "org.freedesktop.FileManager1.ShowItems", "['file:///tmp/a.txt']", "");
    const { stdout } = await call("--dest", "org.freedesktop.Notifications", "--object-path",
      "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
      "app", "0", "", "Alpha", "1 new question", "[]", "{}", "int32 -1");
    assert.match(stdout, /\(uint32 \d+,\)/);
    assert.deepEqual(env.fileManager.calls(),
      [{ interface: "org.freedesktop.FileManager1", member: "ShowItems", args: [["file:///tmp/a.txt"], ""] }]);
    const [notify] = env.notifications.calls();
    assert.equal(notify.member, "Notify");
    assert.deepEqual(notify.args.slice(3, 5), ["Alpha", "1 new question"]);
  });

  test("badge updates on the bus are recorded", async () => {
    env.badge.clear();
    await run("gdbus", ["emit", "--session", "--object-path", "/com/canonical/unity/launcherentry/1",
      "--signal", "com.canonical.Unity.LauncherEntry.Update", "'application://com.brodune.tessvane.desktop'",
      "{'count': <int64 3>, 'count-visible': <true>}"], { env: env.env, timeout: 5000 });
    await waitFor(() => env.badge.calls().length === 1, { what: "the badge record" });
    assert.deepEqual(env.badge.calls()[0].args,
      ["application://com.brodune.tessvane.desktop", { count: 3, "count-visible": true }]);
  });

  test("the bus starts nothing of the machine's desktop", async () => {
    await assert.rejects(run("gdbus", ["call", "--session", "--dest", "org.a11y.Bus", "--object-path",
      "/org/a11y/bus", "--method", "org.a11y.Bus.GetAddress"], { env: env.env, timeout: 5000 }),
    /ServiceUnknown|not provided by any .service files/);
  });

  test("the system opener hands web, mail and folder addresses to the recording handler", async () => {
    const desktop = makeDesktopHome(fs.mkdtempSync(path.join(env.root, "opener-")));
    const urls = ["https://example.com/a?b=c", "mailto:someone@example.com", `file://${desktop.downloadDir}`];
    const script = "import sys\nfrom gi.repository import Gio\n" +
      "for url in sys.argv[1:]:\n    Gio.AppInfo.launch_default_for_uri(url, None)\n";
    await run("/usr/bin/python3", ["-c", script, ...urls], { env: { ...env.env, ...desktop.env }, timeout: 5000 });
    // GLib hands a local file to the handler's %u as its path.
    assert.deepEqual((await desktop.settledOpenedUrls()).sort(), [urls[0], urls[1], desktop.downloadDir].sort());
  });
});
