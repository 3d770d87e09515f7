// The main road of a main window: the splash page probes the board service and gives
// way to the board; addresses of other hosts go to the system opener; downloads land in
// the Downloads folder and are revealed; the access rule keeps remote pages away from
// the program's commands and every page away from the facilities.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";
import { startEnvironment } from "./lib/harness.mjs";
import { click, currentUrl, invoke, textOf, waitForText, waitForUrl } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";

const SPLASH = "tessvane-app://localhost/index.html";
const CONNECTING = "connecting…";
const UNREACHABLE = "unreachable — connect the WireGuard mesh";
const refused = (name) => `Command ${name} not allowed by ACL`;

let env;
before(async () => {
  env = await startEnvironment();
});
after(async () => {
  await env?.stop();
});

function requests(service, pathname) {
  return service.log().filter((entry) => entry.path === pathname);
}

async function retryShown(driver) {
  return driver.executeScript("return getComputedStyle(document.getElementById('retry')).display;");
}

// The addresses the opener received after the first `before`, once every launch made
// so far has been recorded: a round trip through the page comes after the page's
// earlier requests to the application, so a second launch for the same click would
// have been made by then.
async function openedSince(app, before) {
  await app.driver.executeScript("return null;");
  return (await app.settledOpenedUrls()).slice(before);
}

describe("start-up with the service up", { timeout: 120_000 }, () => {
  let app;
  let board;

  before(async () => {
    // The probe is held until the test lets it go, so that the splash page can be seen.
    app = await env.launch({ behaviours: [{ path: "/healthz", hold: true }] });
    board = `${app.baseUrl}/boards/alpha`;
  });
  after(async () => {
    await app?.stop();
  });

  test("main shows the splash page, the service sees the probe and then the board", async () => {
    const { driver, service } = app;
    await waitFor(() => requests(service, "/healthz").length > 0, { interval: 20, what: "the health probe" });
    // One look, let go at once: the page gives up on the probe after 4 s.
    const shown = await driver.executeScript(
      "return {url: location.href, status: document.getElementById('status').textContent};");
    service.release("/healthz");
    assert.deepEqual(shown, { url: SPLASH, status: CONNECTING });
    assert.equal(requests(service, "/").length, 0, "no board before the probe is answered");

    await waitForUrl(driver, `${app.baseUrl}/`);
    assert.equal(await textOf(driver, "addr"), `${app.baseUrl}/`);
    assert.equal(await driver.executeScript("return history.length;"), 1, "the splash page left no history entry");
    const order = service.log().map((entry) => entry.path).filter((p) => p === "/healthz" || p === "/");
    assert.deepEqual(order, ["/healthz", "/"]);
    assert.equal(requests(service, "/healthz")[0].authorization, null, "the probe carries no token");
  });

  test("the board page is refused the program's commands", async () => {
    await app.driver.get(board);
    assert.deepEqual(await invoke(app.driver, "target"), { ok: false, error: refused("target") });
  });

  test("a link to the same host on another port loads in the window", async () => {
    const { driver, service } = app;
    await driver.get(board);
    await click(driver, "same-host-other-port");
    const wanted = `${service.otherPortUrl}/boards/alpha`;
    await waitForUrl(driver, wanted);
    assert.equal(await textOf(driver, "addr"), wanted);
    assert.ok(service.log().some((entry) => entry.listener === "second" && entry.path === "/boards/alpha"));
  });

  const toOpener = [
    { control: "other-host", opened: (s) => `${s.otherHostUrl}/boards/alpha` },
    { control: "mailto", opened: () => "mailto:someone@example.com" },
    { control: "blank-other-host", opened: (s) => `${s.otherHostUrl}/boards/alpha` },
    { control: "open-other", opened: (s) => `${s.otherHostUrl}/boards/alpha` },
  ];
  for (const { control, opened } of toOpener) {
    test(`#${control} goes to the system opener and the window keeps its page`, async () => {
      const { driver, service } = app;
      await driver.get(board);
      const before = app.openedUrls().length;
      await click(driver, control);
      const wanted = opened(service);
      await waitFor(() => app.openedUrls().length > before, { what: `the opener to receive ${wanted}` });
      assert.deepEqual(await openedSince(app, before), [wanted]);
      assert.equal(await currentUrl(driver), board);
      assert.equal((await driver.getAllWindowHandles()).length, 1, "no new window");
    });
  }

  test("an iframe of another host launches nothing", async () => {
    const { driver, service } = app;
    await driver.get(`${board}?iframe=other`);
    const before = app.openedUrls().length;
    // A click whose address does reach the opener shows that launches are recorded; a
    // launch for the iframe would have been made while the page loaded, before it.
    await click(driver, "other-host");
    const sentinel = `${service.otherHostUrl}/boards/alpha`;
    await waitFor(() => app.openedUrls().length > before, { what: "the opener to receive the sentinel" });
    assert.deepEqual(await openedSince(app, before), [sentinel]);
    assert.equal(await currentUrl(driver), `${board}?iframe=other`);
  });

  test("an attachment lands in Downloads, again as 1-name, and each is revealed", async () => {
    const { driver, desktop } = app;
    await driver.get(board);
    const downloads = fs.realpathSync(desktop.downloadDir);
    for (const name of desktop.downloads()) fs.rmSync(path.join(downloads, name), { recursive: true });
    env.fileManager.clear();
    const expected = [];
    for (const name of ["report.txt", "1-report.txt"]) {
      await click(driver, "download");
      const file = path.join(downloads, name);
      await waitFor(() => fs.existsSync(file) && fs.readFileSync(file, "utf8") === "quarterly report\n",
        { what: `${file} to be written` });
      expected.push(pathToFileURL(file).href);
      await waitFor(() => env.fileManager.calls().length >= expected.length, { what: `the reveal of ${name}` });
    }
    assert.deepEqual(desktop.downloads(), ["1-report.txt", "report.txt"]);
    const calls = env.fileManager.calls();
    assert.deepEqual(calls.map((c) => c.member), ["ShowItems", "ShowItems"]);
    assert.deepEqual(calls.map((c) => c.args[0]), expected.map((uri) => [uri]));
    assert.equal(await currentUrl(driver), board);
  });

  test("a download that cannot be written is told on standard error and in a notification", async () => {
    const { driver, desktop } = app;
    await driver.get(board);
    // A file where the Downloads folder should be: nothing can be written into it.
    fs.rmSync(desktop.downloadDir, { recursive: true });
    fs.writeFileSync(desktop.downloadDir, "");
    env.fileManager.clear();
    env.notifications.clear();
    try {
      await click(driver, "download");
      const [notice] = await waitFor(() => {
        const calls = env.notifications.calls().filter((call) => call.member === "Notify");
        return calls.length ? calls : null;
      }, { what: "the notification of the failed download" });
      const [, , , summary, body] = notice.args;
      assert.deepEqual([summary, body], ["Download failed", "report.txt"]);
      const lines = fs.readFileSync(path.join(app.logs, "webkitwebdriver.log"), "utf8").split("\n")
        .filter((line) => line.startsWith("download: "));
      assert.equal(lines.length, 1, lines.join("\n"));
      assert.match(lines[0], /^download: report\.txt failed: \S/);
      assert.deepEqual(env.fileManager.calls(), [], "nothing is revealed");
    } finally {
      fs.rmSync(desktop.downloadDir);
      fs.mkdirSync(desktop.downloadDir);
    }
  });
});

describe("start-up with the service down", { timeout: 120_000 }, () => {
  let app;

  before(async () => {
    app = await env.launch({ service: "down" });
    await waitForText(app.driver, "status", UNREACHABLE);
  });
  after(async () => {
    await app?.stop();
  });

  test("the splash page says the service is unreachable and offers RETRY", async () => {
    const { driver } = app;
    assert.equal(await currentUrl(driver), SPLASH);
    assert.equal(await driver.executeScript("return document.querySelector('#status .warn').textContent;"),
      "unreachable");
    assert.equal(await textOf(driver, "retry"), "RETRY");
    assert.equal(await retryShown(driver), "inline-block");
  });

  test("the splash page gets the application's version", async () => {
    assert.deepEqual(await invoke(app.driver, "plugin:app|version"), { ok: true, value: "0.2.1" });
  });

  for (const name of ["plugin:dialog|open", "plugin:window|set_title"]) {
    test(`the splash page is refused ${name}`, async () => {
      assert.deepEqual(await invoke(app.driver, name, { title: "x" }), { ok: false, error: refused(name) });
    });
  }

  test("with the service brought up, RETRY reaches the board", async () => {
    const { driver } = app;
    const service = await app.startService();
    await click(driver, "retry");
    await waitForUrl(driver, `${app.baseUrl}/`);
    assert.equal(requests(service, "/healthz").length, 1);
  });
});

for (const status of [404, 500]) {
  describe(`a health probe answered ${status}`, { timeout: 60_000 }, () => {
    let app;
    before(async () => {
      app = await env.launch({ behaviours: [{ path: "/healthz", status }] });
    });
    after(async () => {
      await app?.stop();
    });

    test("counts as reachable: the window goes to the board", async () => {
      await waitForUrl(app.driver, `${app.baseUrl}/`);
    });
  });
}

describe("a health probe never answered", { timeout: 60_000 }, () => {
  let app;
  before(async () => {
    // Held for longer than the test waits: only the page's own limit can end the probe.
    app = await env.launch({ behaviours: [{ path: "/healthz", hold: true, holdMs: 60_000 }] });
  });
  after(async () => {
    await app?.stop();
  });

  test("counts as unreachable: the splash page stays with its warning", async () => {
    const { driver, service } = app;
    await waitForText(driver, "status", UNREACHABLE, { timeout: 15_000 });
    assert.equal(await currentUrl(driver), SPLASH);
    assert.equal(await retryShown(driver), "inline-block");
    assert.equal(requests(service, "/healthz").length, 1);
    assert.equal(requests(service, "/").length, 0);
  });
});
