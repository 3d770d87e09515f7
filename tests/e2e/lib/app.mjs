// The application under WebDriver: WebKitWebDriver starts the binary itself with
// --automation and hands it its own environment, so it is started with the test's
// display, bus and desktop user.
import { Builder } from "selenium-webdriver";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { freePort } from "./ports.mjs";
import { startProcess } from "./processes.mjs";
import { waitFor, withTimeout } from "./wait.mjs";

const REPOSITORY = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const APPLICATION_ID = "com.brodune.tessvane";
// The name the application gives its automation sessions.
const BROWSER_NAME = "tessvane-desktop";

export function applicationBinary() {
  return process.env.TESSVANE_BINARY || path.join(REPOSITORY, "build/default/src/main/tessvane-desktop");
}

async function driverReady(port) {
  const answer = await fetch(`http://127.0.0.1:${port}/status`, { signal: AbortSignal.timeout(1000) });
  return answer.ok;
}

/**
 * Starts WebKitWebDriver with `env` and opens a session on the application. Returns
 * the selenium driver and `stop()`, which ends the session, the driver and the
 * application.
 */
export async function launchApplication({ env, logDir, binary = applicationBinary(), args = [] }) {
  const port = await freePort();
  const webdriver = startProcess("webkitwebdriver", "WebKitWebDriver", [`--port=${port}`], { env, logDir });
  let driver = null;
  const stop = async () => {
    if (driver) await withTimeout(driver.quit(), 10_000, "the WebDriver session to end").catch(() => {});
    await webdriver.stop();
  };
  try {
    await waitFor(() => {
      if (webdriver.exitCode !== null) throw new Error(`WebKitWebDriver exited with ${webdriver.exitCode}`);
      return driverReady(port);
    }, { timeout: 10_000, what: "WebKitWebDriver to listen" });
    driver = new Builder()
      .usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities({
        browserName: BROWSER_NAME,
        "webkitgtk:browserOptions": { binary, args: ["--automation", ...args] },
      })
      .build();
    const session = driver.getSession();
    // When the wait below gives up, the abandoned request still settles later.
    session.catch(() => {});
    await withTimeout(session, 30_000, "a WebDriver session on the application");
    await driver.manage().setTimeouts({ script: 10_000, pageLoad: 15_000, implicit: 0 });
  } catch (error) {
    driver = null;
    await stop();
    throw error;
  }
  return { driver, stop };
}

/**
 * Starts the application as a user would, without --automation and so without a
 * WebDriver session. Returns `stop()`, which ends it.
 */
export function startApplication({ env, logDir, binary = applicationBinary(), args = [] }) {
  const application = startProcess("application", binary, args, { env, logDir });
  return { driver: null, stop: () => application.stop() };
}
