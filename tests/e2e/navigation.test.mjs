// A main window keeps the board: an address of another host is handed to the system
// opener before any request for it leaves the window, a frame of the board never
// launches the opener, a load that fails leaves the board on screen, and the page's
// own window.close() only hides the window.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { startEnvironment } from "./lib/harness.mjs";
import { startOtherHost, untilFilterInPlace } from "./lib/other-host.mjs";
import { click, waitForUrl } from "./lib/page.mjs";
import { freePort } from "./lib/ports.mjs";
import { launchAgain } from "./lib/second-launch.mjs";
import { waitFor } from "./lib/wait.mjs";

const SENTINEL = "mailto:someone@example.com";

describe("leaving the board", { timeout: 180_000 }, () => {
  let env;
  let app;
  let other;
  let silent;

  // The away page of the board, whose links, form and scripts all lead to `to`.
  const awayPath = (to) => `/boards/alpha/away?to=${encodeURIComponent(to)}`;

  before(async () => {
    env = await startEnvironment();
    other = await startOtherHost();
    // Nothing listens there: a connection is refused at once.
    silent = `http://localhost:${await freePort()}/silent`;
    // Started on the away page, reached by the splash page's replace: the board is the
    // window's only history entry, so WebKit lets its script close the window.
    app = await env.launch({ args: [`tessvane://${awayPath(`${other.url}/closing`).slice(1)}`] });
    await waitForUrl(app.driver, `${app.baseUrl}${awayPath(`${other.url}/closing`)}`);
    await untilFilterInPlace(app, app.driver, other);
  });
  after(async () => {
    await env?.stop();
    await other?.stop();
  });

  // Opens the away page and marks its document, so that a reload shows.
  async function openAway(to) {
    const page = `${app.baseUrl}${awayPath(to)}`;
    await app.driver.get(page);
    await app.driver.executeScript("window.keptDocument = true;");
    return page;
  }

  async function assertKept(page) {
    await waitForUrl(app.driver, page);
    assert.equal(await app.driver.executeScript("return window.keptDocument === true;"), true,
      "the board's document is the same one");
  }

  // What the opener received from `before` on, once the sentinel (a mail link of the
  // board, clicked last) has arrived: anything a navigation would still hand over
  // arrives before it.
  async function openedUpToSentinel(before) {
    await click(app.driver, "mailto");
    return waitFor(() => {
      const opened = app.openedUrls().slice(before);
      return opened.includes(SENTINEL) ? opened.filter((url) => url !== SENTINEL) : null;
    }, { what: "the sentinel at the opener" });
  }

  test("a page's window.close() hides the window and the application keeps running", async () => {
    const { driver } = app;
    assert.equal(await driver.executeScript("return history.length;"), 1);
    await click(driver, "close-window");
    await waitFor(async () => (await driver.executeScript("return document.visibilityState;")) === "hidden",
      { what: "the window to be hidden" });
    assert.equal((await driver.getAllWindowHandles()).length, 1, "the window still exists");
    // A second launch is handed to the running instance, which shows the board again.
    await launchAgain(env, app, "tessvane://boards/beta");
    await waitForUrl(driver, `${app.baseUrl}/boards/beta`);
    await waitFor(async () => (await driver.executeScript("return document.visibilityState;")) === "visible",
      { what: "the window to be shown again" });
  });

  const decidedFirst = [
    { name: "a link to another host that answers", control: "link-away", to: () => `${other.url}/answering?q=1` },
    { name: "a link to a host that does not answer", control: "link-away", to: () => silent },
    { name: "a form posted to another host", control: "form-away-submit", to: () => `${other.url}/posted` },
    { name: "a form sent by GET to another host", control: "form-get-away-submit", to: () => `${other.url}/got`,
      opened: (to) => `${to}?note=from+the+board` },
    { name: "a form a script submits to another host", control: "script-submit-away", to: () => `${other.url}/submitted` },
    { name: "a redirect of the board to another host", control: "link-redirect", to: () => `${other.url}/redirected` },
  ];
  for (const { name, control, to, opened = (address) => address } of decidedFirst) {
    test(`${name} goes to the opener at once and sends nothing from the window`, async () => {
      const page = await openAway(to());
      const address = opened(to());
      const before = app.openedUrls().length;
      const heard = other.requests().length;
      await click(app.driver, control);
      await waitFor(() => app.openedUrls().slice(before).includes(address), { what: `the opener to receive ${address}` });
      assert.deepEqual(await openedUpToSentinel(before), [address], "handed over exactly once");
      assert.deepEqual(other.requests().slice(heard), [], "the other host heard nothing from the window");
      await assertKept(page);
    });
  }

  // A script's location change is told apart from a frame's only at the answer, or
  // when the load fails without one.
  for (const { name, to } of [
    { name: "to another host", to: () => `${other.url}/scripted` },
    { name: "to a host that does not answer", to: () => silent },
  ]) {
    test(`a script's location change ${name} goes to the opener once and the board stays`, async () => {
      const address = to();
      const page = await openAway(address);
      const before = app.openedUrls().length;
      await click(app.driver, "script-away");
      await waitFor(() => app.openedUrls().slice(before).includes(address), { what: `the opener to receive ${address}` });
      assert.deepEqual(await openedUpToSentinel(before), [address], "handed over exactly once");
      await assertKept(page);
    });
  }

  test("a board address that fails to load leaves the board on screen", async () => {
    const sameHost = `http://127.0.0.1:${new URL(silent).port}/unreachable`;
    const page = await openAway(sameHost);
    const before = app.openedUrls().length;
    await click(app.driver, "link-away");
    await assertKept(page);
    assert.deepEqual(await openedUpToSentinel(before), []);
    await assertKept(page);
  });

  test("a link inside a frame of the board launches nothing", async () => {
    const { driver } = app;
    const address = `${other.url}/from-frame`;
    const page = await openAway(address);
    const before = app.openedUrls().length;
    await driver.switchTo().frame(driver.findElement(By.id("frame")));
    try {
      await click(driver, "frame-link");
    } finally {
      await driver.switchTo().defaultContent();
    }
    // The frame itself may go there: that is the board's own content.
    await waitFor(() => other.requests().some((entry) => entry.path === "/from-frame"),
      { what: "the frame to load its link" });
    assert.deepEqual(await openedUpToSentinel(before), []);
    await assertKept(page);
  });

  test("a pop-up of another host goes to the opener and the board stays", async () => {
    const address = `${other.url}/popped`;
    const page = await openAway(address);
    const before = app.openedUrls().length;
    await click(app.driver, "blank-away");
    assert.deepEqual(await openedUpToSentinel(before), [address]);
    assert.equal((await app.driver.getAllWindowHandles()).length, 1, "no new window");
    await assertKept(page);
  });
});
