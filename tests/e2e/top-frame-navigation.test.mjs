// Every top-frame navigation of a window is decided before a request leaves, however
// the page started it: an address of another host (also one whose user information
// spells the board's host) goes to the system opener, that host hears nothing, and the window keeps its page (the editor window its unsaved
// edit). Frames and sub-resources of other hosts still load, another host's sign-in
// is never shown, a filter still being read or a cache folder that cannot be written
// changes none of this, and a window whose filter is missing still never shows
// another host.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { after, before, describe, test } from "node:test";
import { By } from "selenium-webdriver";
import { APPLICATION_ID } from "./lib/app.mjs";
import { startEnvironment } from "./lib/harness.mjs";
import { dragOnto, windowPoint } from "./lib/drag.mjs";
import { EDITOR_PAGE, makeUnsavedEdit, openEditorWindow } from "./lib/editor-window.mjs";
import { leavingKinds, kindPages, PLACE_KIND } from "./lib/navigation-kinds.mjs";
import { startOtherHost, untilFilterInPlace } from "./lib/other-host.mjs";
import { click, currentUrl, waitForUrl } from "./lib/page.mjs";
import { waitFor } from "./lib/wait.mjs";
import { xdotool as runXdotool } from "./lib/xdotool.mjs";

const SENTINEL = "mailto:sentinel@example.com";
const UNSAVED = "an edit not saved yet\n";
const FILTER_MISSING = "navigation filter not in place";
// Where a drop lands: well inside the drop zone at the page's top left corner, below
// anything the window puts above its page.
const DROP_ZONE = '<div id="drop-zone" style="width:300px;height:200px;background:#eee">drop here</div>';
const dropPoint = (title) => windowPoint(env, title, 150, 130);

let env;
let other;
before(async () => {
  env = await startEnvironment({ openbox: true });
  // Another loopback address: another host to the window, reachable without a name.
  other = await startOtherHost({ address: "127.0.0.2" });
});
after(async () => {
  await env?.stop();
  await other?.stop();
});

// Whatever has the focus in the main window gets a user name and a password, as a
// user would type them into a sign-in dialog.
async function typeCredentials() {
  const [windowId] = (await runXdotool(env, "search", "--onlyvisible", "--name", "^Tessvane$")).split("\n");
  await runXdotool(env, "windowactivate", "--sync", windowId);
  await runXdotool(env, "type", "--delay", "20", "someone");
  await runXdotool(env, "key", "Tab");
  await runXdotool(env, "type", "--delay", "20", "secret");
  await runXdotool(env, "key", "Return");
}

// One application run's view of the opener and of the other host.
function observe(app) {
  return {
    mark: () => ({ opened: app.openedUrls().length, heard: other.requests().length }),
    opened: (mark) => app.openedUrls().slice(mark.opened).filter((url) => url !== SENTINEL),
    heard: (mark) => other.requests().slice(mark.heard),
    // What the opener received since `mark` once the sentinel, clicked last in the top
    // document, has arrived: anything a navigation would still hand over comes first.
    async openedUpToSentinel(driver, mark, { id = "sentinel", address = SENTINEL } = {}) {
      const before = app.openedUrls().length;
      await click(driver, id);
      await waitFor(() => app.openedUrls().slice(before).includes(address) || null,
        { what: "the sentinel at the opener" });
      return this.opened(mark).filter((url) => url !== address);
    },
  };
}

async function clickGo(driver, kind) {
  if (!kind.frame) return click(driver, "go");
  await driver.switchTo().frame(driver.findElement(By.id("case-frame")));
  try {
    await click(driver, "go");
  } finally {
    await driver.switchTo().defaultContent();
  }
}

// Plays a leaving kind (already placed in the page) and checks the refusal.
async function assertRefused({ app, driver, kind, to, asks = to, assertKept }) {
  const seen = observe(app);
  const mark = seen.mark();
  await clickGo(driver, kind);
  await waitFor(() => seen.opened(mark).includes(asks) || null, { what: `the opener to receive ${asks}` });
  assert.deepEqual(await seen.openedUpToSentinel(driver, mark), [asks], "handed over exactly once");
  assert.deepEqual(seen.heard(mark), [], "the other host heard nothing");
  await assertKept(driver);
}

describe("a main window and the editor window", { timeout: 240_000 }, () => {
  let app;
  let driver;
  let board;
  let main;

  before(async () => {
    app = await env.launch();
    ({ driver } = app);
    board = app.baseUrl;
    await waitForUrl(driver, `${board}/`);
    main = await driver.getWindowHandle();
    await untilFilterInPlace(app, driver, other);
  });
  after(() => app?.stop());

  // Serves a kind's pages on the board and shows its top page in the main window.
  async function openKind(kind, to) {
    const top = `/files/kinds/${kind.slug}.html`;
    const framePath = `/files/kinds/${kind.slug}-frame.html`;
    const pages = kindPages(kind, to, { framePath, sentinel: SENTINEL });
    app.service.setFile(top, pages.top);
    if (pages.frame) app.service.setFile(framePath, pages.frame);
    await driver.get(`${board}${top}`);
    await driver.executeScript("window.keptDocument = true;");
    return `${board}${top}`;
  }
  const keptPage = (page) => async (d) => {
    assert.equal(await currentUrl(d), page);
    assert.equal(await d.executeScript("return window.keptDocument === true;"), true, "the same document");
  };
  // Drops a link to `to` onto a board page of the main window and checks the refusal.
  async function assertDropRefused(slug, to) {
    const page = await openKind({ slug, html: () => DROP_ZONE }, to);
    const seen = observe(app);
    const mark = seen.mark();
    await dragOnto(env, { kind: "link", value: to, to: await dropPoint("Tessvane") });
    await waitFor(() => seen.opened(mark).includes(to) || null, { what: `the opener to receive ${to}` });
    assert.deepEqual(await seen.openedUpToSentinel(driver, mark), [to], "handed over exactly once");
    assert.deepEqual(seen.heard(mark), [], "the other host heard nothing");
    await keptPage(page)(driver);
  }

  describe("the main window refuses before any request", () => {
    for (const kind of leavingKinds) {
      test(kind.name, async () => {
        const to = `${other.url}/kind/${kind.slug}`;
        const page = await openKind(kind, to);
        await assertRefused({ app, driver, kind, to, assertKept: keptPage(page) });
      });
    }
    for (const way of [
      { slug: "board-redirect", name: "a redirect of the board to another host", target: "redirected",
        link: (to) => `${board}/redirect?to=${encodeURIComponent(to)}` },
      { slug: "sign-in", name: "a link to another host that asks to sign in", target: "sign-in" },
      { slug: "back-to-board", name: "a link to another host that redirects back to the board",
        target: () => `to?url=${encodeURIComponent(`${board}/boards/beta`)}` },
    ]) {
      test(way.name, async () => {
        const to = `${other.url}/${typeof way.target === "function" ? way.target() : way.target}`;
        const kind = { slug: way.slug, html: () => `<a id="go" href="${(way.link ?? ((t) => t))(to)}">go</a>` };
        const page = await openKind(kind, to);
        await assertRefused({ app, driver, kind, to, assertKept: keptPage(page) });
      });
    }
    test("a link dropped onto the window", () => assertDropRefused("drop-zone", `${other.url}/dropped`));

    test("a mail link drawn in SVG goes to the opener", async () => {
      const to = "mailto:svg@example.com";
      const kind = leavingKinds.find((k) => k.slug === "svg-link");
      const page = await openKind(kind, to);
      await assertRefused({ app, driver, kind, to, assertKept: keptPage(page) });
    });
  });

  // The other host's address with user information that spells the board's host and
  // port: its host is still the other one.
  const spelled = (path) => `http://${new URL(board).host}@${new URL(other.url).host}${path}`;

  describe("the main window refuses before any request an address whose user information spells the board host", () => {
    for (const kind of [{ slug: "link", name: "a link", html: (to) => `<a id="go" href="${to}">go</a>` },
      { slug: "pop-up", name: "a pop-up", html: (to) => `<a id="go" target="_blank" href="${to}">go</a>` },
      ...leavingKinds]) {
      test(kind.name, async () => {
        const to = spelled(`/spelled/${kind.slug}`);
        const page = await openKind(kind, to);
        await assertRefused({ app, driver, kind, to, assertKept: keptPage(page) });
      });
    }
    test("a redirect of the board", async () => {
      const to = spelled("/spelled/redirected");
      const kind = { slug: "spelled-redirect", html: () => `<a id="go" href="${board}/redirect?to=${encodeURIComponent(to)}">go</a>` };
      const page = await openKind(kind, to);
      // WebKit takes the user information off a redirect's target before asking.
      await assertRefused({ app, driver, kind, to, asks: `${other.url}/spelled/redirected`, assertKept: keptPage(page) });
    });
    for (const { name, slug, answer } of [
      { name: "a board page's script outside a user's gesture", slug: "at-load",
        answer: (to) => ({ body: `<script>location.href = ${JSON.stringify(to)};</script>` }) },
      { name: "a board page's Refresh header", slug: "refresh-header",
        answer: (to) => ({ headers: { refresh: `0;url=${to}` } }) },
    ]) {
      test(name, async () => {
        const to = spelled(`/spelled/${slug}`);
        const path = `/spelled-${slug}`;
        const { headers = {}, body = "" } = answer(to);
        app.service.setBehaviour({ path, status: 200, headers: { "content-type": "text/html; charset=utf-8", ...headers },
          body: `<!doctype html><title>${slug}</title><p><a id="sentinel" href="${SENTINEL}">sentinel</a></p>${body}` });
        const seen = observe(app);
        const mark = seen.mark();
        await driver.get(`${board}${path}`);
        await waitFor(() => seen.opened(mark).includes(to) || null, { what: `the opener to receive ${to}` });
        await driver.executeScript("window.keptDocument = true;");
        assert.deepEqual(await seen.openedUpToSentinel(driver, mark), [to], "handed over exactly once");
        assert.deepEqual(seen.heard(mark), [], "the other host heard nothing");
        await keptPage(`${board}${path}`)(driver);
      });
    }
    test("a link dropped onto the window", () => assertDropRefused("spelled-drop-zone", spelled("/spelled/dropped")));
    test("an embedded page's address whose user information spells the embedded pages' host shows nothing", async () => {
      const page = await openKind({ slug: "spelled-asset", html: () => "" }, "");
      const seen = observe(app);
      const mark = seen.mark();
      for (const to of [`tessvane-app://localhost@${new URL(other.url).host}/index.html`,
        `tessvane-app://localhost:1@${new URL(other.url).host}/index.html`]) {
        await driver.executeScript("location.href = arguments[0];", to);
        await keptPage(page)(driver);
      }
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      assert.deepEqual(seen.heard(mark), []);
      await keptPage(page)(driver);
    });
    test("user information before the board host stays in the window", async () => {
      const to = `http://someone:pw@${new URL(board).host}/boards/beta`;
      await openKind({ slug: "board-user-information", html: () => `<a id="go" href="${to}">go</a>` }, to);
      const seen = observe(app);
      const mark = seen.mark();
      await click(driver, "go");
      await waitForUrl(driver, (url) => new URL(url).host === new URL(board).host && new URL(url).pathname === "/boards/beta");
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark,
        { id: "mailto", address: "mailto:someone@example.com" }), []);
      assert.deepEqual(seen.heard(mark), []);
    });
  });

  describe("the main window keeps the board and what the board embeds", () => {
    for (const { name, href, shows } of [
      { name: "a board link", href: () => `${board}/boards/beta`, shows: () => `${board}/boards/beta` },
      { name: "a redirect within the board host", href: () => `${board}/redirect?to=%2Fboards%2Fgamma`,
        shows: () => `${board}/boards/gamma` },
    ]) {
      test(`${name} loads in the window`, async () => {
        const seen = observe(app);
        await openKind({ slug: "board-link", html: () => `<a id="go" href="${href()}">go</a>` }, href());
        const mark = seen.mark();
        await click(driver, "go");
        await waitForUrl(driver, shows());
        // The board page's own mail link is the sentinel there.
        assert.deepEqual(await seen.openedUpToSentinel(driver, mark,
          { id: "mailto", address: "mailto:someone@example.com" }), []);
        assert.deepEqual(seen.heard(mark), []);
      });
    }

    test("a mail link a script clicks outside a user's gesture launches nothing", async () => {
      const seen = observe(app);
      const mark = seen.mark();
      const page = await openKind({ slug: "gestureless-mail", html: () => `<a id="mail" href="mailto:unasked@example.com">mail</a>`,
        script: () => `document.getElementById("mail").click();` }, "");
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      await keptPage(page)(driver);
    });

    test("a mail link inside a frame launches nothing", async () => {
      const seen = observe(app);
      const kind = { slug: "framed-mail", frame: () => `<a id="go" href="mailto:framed@example.com">mail</a>` };
      const page = await openKind(kind, "");
      const mark = seen.mark();
      await clickGo(driver, kind);
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      await keptPage(page)(driver);
    });

    test("a frame, an image, a script and a fetch of another host still load", async () => {
      const seen = observe(app);
      const mark = seen.mark();
      const page = await openKind({ slug: "embeds", html: () => `
        <iframe id="case-frame" src="${other.url}/embedded-frame" width="300" height="80"></iframe>
        <img id="pixel" src="${other.url}/pixel.png">
        <script src="${other.url}/script.js"></script>` }, "");
      const loaded = await driver.executeScript(`
        return fetch(arguments[0]).then((r) => r.json()).then((data) => ({
          data, script: window.otherScript === true, image: document.getElementById("pixel").naturalWidth }));`,
      `${other.url}/data`);
      assert.deepEqual(loaded, { data: { other: true }, script: true, image: 1 });
      assert.deepEqual(seen.heard(mark).map((entry) => entry.path).sort(),
        ["/data", "/embedded-frame", "/pixel.png", "/script.js"]);
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      await keptPage(page)(driver);
    });

    test("a frame's link to an address that was just refused at the top still loads in the frame", async () => {
      const to = `${other.url}/refused-then-framed`;
      const kind = { slug: "rewritten-then-framed",
        html: () => `<a id="go" href="#before" onclick="this.href='${to}'">go</a>`,
        frame: () => `<a id="frame-link" href="${to}">in the frame</a>` };
      const page = await openKind(kind, to);
      await assertRefused({ app, driver, kind: { ...kind, frame: null }, to, assertKept: keptPage(page) });
      const seen = observe(app);
      const mark = seen.mark();
      await driver.switchTo().frame(driver.findElement(By.id("case-frame")));
      try {
        await click(driver, "frame-link");
      } finally {
        await driver.switchTo().defaultContent();
      }
      await waitFor(() => seen.heard(mark).some((entry) => entry.path === "/refused-then-framed"),
        { what: "the frame to load the address" });
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      await keptPage(page)(driver);
    });

    // The other host does not take the address's own user information: it still asks
    // to sign in.
    for (const { name, address } of [
      { name: "", address: () => `${other.url}/sign-in` },
      { name: ", also when its user information spells the board host", address: () => spelled("/sign-in") },
    ]) {
      test(`another host's sign-in in a frame is cancelled: no dialog, no credentials${name}`, async () => {
        const seen = observe(app);
        const mark = seen.mark();
        const page = await openKind({ slug: "framed-sign-in",
          html: () => `<iframe id="sign-in" src="${address()}" width="300" height="80"></iframe>` }, "");
        await waitFor(() => seen.heard(mark).some((entry) => entry.path === "/sign-in"), { what: "the challenge" });
        await typeCredentials();
        // A frame loaded after the typing: a request the typing made came before it.
        await driver.executeScript(`const f = document.createElement("iframe"); f.src = arguments[0]; document.body.append(f);`,
          `${other.url}/after-typing`);
        await waitFor(() => seen.heard(mark).some((entry) => entry.path === "/after-typing"), { what: "the later frame" });
        const { username, password } = new URL(address());
        const spelledCredentials = username ? `Basic ${Buffer.from(`${username}:${password}`).toString("base64")}` : null;
        assert.deepEqual(seen.heard(mark).filter((entry) => ![null, spelledCredentials].includes(entry.authorization)), [],
          "no credentials sent but the address's own");
        // WebKit answers the first challenge with the address's own user information.
        assert.deepEqual(seen.heard(mark).filter((entry) => entry.path === "/sign-in").length,
          spelledCredentials ? 2 : 1, "asked once, and once more with the address's own");
        await keptPage(page)(driver);
      });
    }
  });

  describe("the editor window refuses before any request and keeps its unsaved edit", () => {
    let file;
    const editorState = (d) => d.executeScript(`
      return import("/codeedit-2.mjs").then(({ monaco }) => ({
        text: monaco.editor.getModel(monaco.Uri.file(arguments[0]))?.getValue() ?? null,
        kept: window.keptDocument === true,
      }));`, file);
    const editorKept = async (d) => {
      assert.equal(await currentUrl(d), EDITOR_PAGE);
      assert.deepEqual(await editorState(d), { text: UNSAVED, kept: true }, "the same editor page, its edit unsaved");
    };

    before(async () => {
      file = path.join(app.desktop.home, "notes.txt");
      fs.writeFileSync(file, "notes\n");
      await openEditorWindow(env, app, file);
      await waitFor(async () => (await editorState(driver)).text === "notes\n", { what: "notes.txt in the editor" });
      await untilFilterInPlace(app, driver, other);
      await makeUnsavedEdit(driver, file, UNSAVED);
    });
    after(() => driver.switchTo().window(main));

    async function placeKind(kind, to) {
      let frameSrc = null;
      if (kind.frame) {
        frameSrc = `/files/kinds/editor-${kind.slug}-frame.html`;
        app.service.setFile(frameSrc, kindPages(kind, to, { framePath: "", sentinel: SENTINEL }).frame);
        frameSrc = `${board}${frameSrc}`;
      }
      await driver.executeScript(PLACE_KIND, kind.html ? kind.html(to) : "", kind.script ? kind.script(to) : "",
        frameSrc, SENTINEL);
    }

    for (const kind of leavingKinds) {
      test(kind.name, async () => {
        const to = `${other.url}/editor-kind/${kind.slug}`;
        await placeKind(kind, to);
        await assertRefused({ app, driver, kind, to, assertKept: editorKept });
      });
    }
    for (const { name, to } of [
      { name: "a board link", to: () => `${board}/boards/beta` },
      { name: "a link to another host that asks to sign in", to: () => `${other.url}/sign-in` },
      { name: "a mail link drawn in SVG", to: () => "mailto:svg@example.com" },
    ]) {
      test(name, async () => {
        const kind = name.includes("SVG") ? leavingKinds.find((k) => k.slug === "svg-link")
          : { slug: "link", html: (t) => `<a id="go" href="${t}">go</a>` };
        await placeKind(kind, to());
        await assertRefused({ app, driver, kind, to: to(), assertKept: editorKept });
      });
    }

    for (const { name, kind, value } of [
      { name: "a link to another host", kind: "link", value: () => `${other.url}/dropped-on-editor` },
      { name: "a link to about:blank#x", kind: "link", value: () => "about:blank#x" },
      { name: "the text about:blank#x", kind: "text", value: () => "about:blank#x" },
    ]) {
      test(`${name} dropped onto the window leaves the editor page as it was`, async () => {
        await placeKind({ slug: "drop-zone", html: () => DROP_ZONE }, "");
        const seen = observe(app);
        const mark = seen.mark();
        await dragOnto(env, { kind, value: value(), to: await dropPoint("Tessvane — Editor") });
        await seen.openedUpToSentinel(driver, mark);
        assert.deepEqual(seen.heard(mark), [], "the other host heard nothing");
        await editorKept(driver);
      });
    }

    test("a frame, an image and a fetch of another host still load", async () => {
      const seen = observe(app);
      const mark = seen.mark();
      await placeKind({ slug: "embeds", html: () => `<img id="pixel" src="${other.url}/editor-pixel.png">` }, "");
      await driver.executeScript(`
        const f = document.createElement("iframe"); f.src = arguments[0]; document.getElementById("case").append(f);`,
      `${other.url}/editor-frame`);
      const data = await driver.executeScript("return fetch(arguments[0]).then((r) => r.json());", `${other.url}/data`);
      assert.deepEqual(data, { other: true });
      await waitFor(() => seen.heard(mark).map((entry) => entry.path).sort().join(" ") ===
        "/data /editor-frame /editor-pixel.png", { what: "the frame, the image and the fetch to reach the other host" });
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), []);
      await editorKept(driver);
    });
  });
});

// Folder variables that name a file: nothing can be made under them.
function unusableFolders(...names) {
  const vars = {};
  for (const name of names) {
    const file = path.join(env.root, `${name}-is-a-file`);
    fs.writeFileSync(file, "");
    vars[name] = file;
  }
  return vars;
}

// A board whose page runs SCRIPT as it starts.
const boardPageRunning = (script) => [{ path: "/", status: 200, headers: { "content-type": "text/html; charset=utf-8" },
  body: `<!doctype html><title>leaving</title><script>${script}</script>` }];

// The run's first board page follows the splash page at once: no probe has waited
// for the filter, which a fresh cache folder has still to compile.
describe("a board page that leaves for another host as it starts", { timeout: 60_000 }, () => {
  test("is decided before its request", async () => {
    const to = `${other.url}/at-once`;
    const app = await env.launch({ behaviours: boardPageRunning(`location.href = ${JSON.stringify(to)};`) });
    try {
      await waitFor(() => app.openedUrls().includes(to) || null, { what: "the address at the opener" });
      assert.deepEqual(other.requests().filter((request) => request.path === "/at-once"), []);
    } finally {
      await app.stop();
    }
  });
});

// A filter store that answers only when let go: each compiled list of an earlier run
// becomes a pipe, whose reader waits until the test opens and closes its other end.
function holdFilterStore(desktop) {
  const folder = path.join(desktop.cacheHome, APPLICATION_ID, "navigation-filters");
  const pipes = fs.readdirSync(folder).map((name) => path.join(folder, name));
  for (const pipe of pipes) {
    fs.rmSync(pipe);
    execFileSync("mkfifo", [pipe]);
  }
  // Lets go of the pipe the store waits on; false while it waits on none.
  return () => pipes.some((pipe) => {
    try {
      fs.closeSync(fs.openSync(pipe, fs.constants.O_WRONLY | fs.constants.O_NONBLOCK));
      return true;
    } catch (error) {
      if (error.code === "ENXIO" || error.code === "ENOENT") return false;
      throw error;
    }
  });
}

describe("a board page that leaves for another host while its window's filter is still being read", { timeout: 90_000 }, () => {
  test("waits for the filter and is decided before its request", async () => {
    const first = await env.launch();
    const { desktop } = first;
    try {
      await waitForUrl(first.driver, `${first.baseUrl}/`);
      await untilFilterInPlace(first, first.driver, other);
    } finally {
      await first.stop();
    }
    const letGo = holdFilterStore(desktop);
    const to = `${other.url}/while-read`;
    const left = `${other.url}/left-while-read`;
    // The fetch, which no filter holds, tells the test that the page has asked to leave.
    const leaving = `location.href = ${JSON.stringify(to)}; fetch(${JSON.stringify(left)}, { mode: "no-cors" });`;
    // The filters are the same for a board on another port: a rule names the host alone.
    const app = await env.launch({ desktop, behaviours: boardPageRunning(leaving) });
    try {
      await waitFor(() => other.requests().some((request) => request.path === "/left-while-read") || null,
        { what: "the page to have asked to leave" });
      await waitFor(() => letGo() || null, { what: "the filter store to be read" });
      await waitFor(() => app.openedUrls().includes(to) || null, { what: "the address at the opener" });
      assert.deepEqual(other.requests().filter((request) => request.path === "/while-read"), []);
    } finally {
      await app.stop();
    }
  });
});

describe("a window whose cache folder cannot be written", { timeout: 60_000 }, () => {
  let app;
  before(async () => {
    app = await env.launch({ env: unusableFolders("XDG_CACHE_HOME") });
    await waitForUrl(app.driver, `${app.baseUrl}/`);
  });
  after(() => app?.stop());

  test("still decides before the request: the filter is kept in the runtime folder", async () => {
    await untilFilterInPlace(app, app.driver, other);
    assert.equal(app.logged().includes(FILTER_MISSING), false);
  });
});

describe("a window whose navigation filter is missing", { timeout: 120_000 }, () => {
  let app;
  let driver;
  let board;

  before(async () => {
    // The filter store can be made neither where the cache folder should be nor in the
    // runtime folder.
    app = await env.launch({ env: unusableFolders("XDG_CACHE_HOME", "XDG_RUNTIME_DIR") });
    ({ driver } = app);
    board = app.baseUrl;
    await waitForUrl(driver, `${board}/`);
  });
  after(() => app?.stop());

  const logged = () => app.logged();

  test("says so once on standard error", async () => {
    await waitFor(() => logged().includes(FILTER_MISSING), { what: "the message" });
    assert.equal(logged().split(FILTER_MISSING).length - 1, 1);
  });

  for (const { name, link, asks } of [
    { name: "a link to another host", link: () => `${other.url}/unfiltered`, asks: () => `${other.url}/unfiltered` },
    { name: "a redirect of the board to another host", link: () => `${board}/redirect?to=${encodeURIComponent(`${other.url}/unfiltered-target`)}`,
      asks: () => `${other.url}/unfiltered-target` },
    { name: "another host that asks to sign in", link: () => `${other.url}/sign-in`, asks: () => `${other.url}/sign-in` },
  ]) {
    test(`${name} is still never shown and goes to the opener`, async () => {
      const seen = observe(app);
      const top = `/files/unfiltered.html`;
      app.service.setFile(top, kindPages({ slug: "unfiltered", html: () => `<a id="go" href="${link()}">go</a>` }, "",
        { sentinel: SENTINEL }).top);
      await driver.get(`${board}${top}`);
      await driver.executeScript("window.keptDocument = true;");
      const mark = seen.mark();
      await click(driver, "go");
      await waitFor(() => seen.opened(mark).includes(asks()) || null, { what: `the opener to receive ${asks()}` });
      await typeCredentials();
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), [asks()]);
      assert.deepEqual(seen.heard(mark).filter((entry) => entry.authorization !== null), [], "no credentials sent");
      assert.equal(await currentUrl(driver), `${board}${top}`);
      assert.equal(await driver.executeScript("return window.keptDocument === true;"), true);
    });
  }
});

// The filter wrongly lets the other host through (the test's own variable, read only
// under automation): the window's own rule still decides the answer, so that host's
// page is never shown, and the window says that the filter let it through, a line
// that fails the run.
describe("a window whose navigation filter lets another host through", { timeout: 60_000 }, () => {
  test("never shows that host's page, hands its address over and names the filter's fault", async () => {
    const app = await env.launch({ env: { TESSVANE_TEST_FILTER_WIDENED_FOR: new URL(other.url).hostname } });
    let running = true;
    try {
      const { driver } = app;
      const board = app.baseUrl;
      await waitForUrl(driver, `${board}/`);
      const to = `${other.url}/widened`;
      const top = "/files/widened.html";
      app.service.setFile(top, kindPages({ slug: "widened", html: () => `<a id="go" href="${to}">go</a>` }, "",
        { sentinel: SENTINEL }).top);
      await driver.get(`${board}${top}`);
      await driver.executeScript("window.keptDocument = true;");
      const seen = observe(app);
      const mark = seen.mark();
      await click(driver, "go");
      await waitFor(() => seen.opened(mark).includes(to) || null, { what: `the opener to receive ${to}` });
      assert.deepEqual(await seen.openedUpToSentinel(driver, mark), [to], "handed over exactly once");
      assert.deepEqual(seen.heard(mark).map((entry) => entry.path), ["/widened"], "the filter let the request go");
      assert.equal(await currentUrl(driver), `${board}${top}`);
      assert.equal(await driver.executeScript("return window.keptDocument === true;"), true, "the same document");
      const line = `navigation: the filter let ${to} through`;
      assert.deepEqual(app.logged().split("\n").filter((text) => text.startsWith("navigation: ")), [line]);
      running = false;
      await assert.rejects(app.stop(), (error) => error.message.includes(line), "the run fails on the line");
    } finally {
      if (running) await app.stop();
    }
  });

  test("is not widened by the variable in a run without automation", async () => {
    const to = `${other.url}/not-widened`;
    const app = await env.launch({ automation: false, env: { TESSVANE_TEST_FILTER_WIDENED_FOR: new URL(other.url).hostname },
      behaviours: boardPageRunning(`location.href = ${JSON.stringify(to)};`) });
    try {
      await waitFor(() => app.openedUrls().includes(to) || null, { what: "the address at the opener" });
      assert.deepEqual(other.requests().filter((request) => request.path === "/not-widened"), []);
    } finally {
      await app.stop();
    }
  });
});
