// What the tests ask of a page through WebDriver.
import { By } from "selenium-webdriver";
import { waitFor } from "./wait.mjs";

/**
 * Calls a command through the page's bridge object and reports how it settled:
 * `{ok: true, value}` or `{ok: false, error}` (the rejection as text).
 */
export async function invoke(driver, name, args) {
  return driver.executeScript(
    `const [name, args] = arguments;
     return window.__TESSVANE__.core.invoke(name, args).then(
       (value) => ({ ok: true, value: value === undefined ? null : value }),
       (error) => ({ ok: false, error: typeof error === "string" ? error : String(error && error.message || error) }));`,
    name, args);
}

// The window's address, or null while WebDriver cannot read it (between pages).
export async function currentUrl(driver) {
  try {
    return await driver.getCurrentUrl();
  } catch {
    return null;
  }
}

export function waitForUrl(driver, wanted, { timeout = 10_000 } = {}) {
  const matches = typeof wanted === "function" ? wanted : (url) => url === wanted;
  let last = null;
  return waitFor(async () => {
    last = await currentUrl(driver);
    return last !== null && matches(last) ? last : null;
  }, { timeout, what: () => `the window to show ${wanted} (last ${last})` });
}

// The text of the element with the given id, or null when there is none (yet).
export async function textOf(driver, id) {
  return driver.executeScript(
    "const e = document.getElementById(arguments[0]); return e ? e.textContent : null;", id);
}

export function waitForText(driver, id, wanted, { timeout = 10_000 } = {}) {
  let last = null;
  return waitFor(async () => {
    last = await textOf(driver, id);
    return last === wanted ? last : null;
  }, { timeout, what: () => `#${id} to read ${JSON.stringify(wanted)} (last ${JSON.stringify(last)})` });
}

// A WebDriver click, which the page sees as the user's own gesture (a scripted click
// would be refused pop-ups and new windows).
export async function click(driver, id) {
  await driver.findElement(By.id(id)).click();
}
