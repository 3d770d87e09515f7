// Bounded waiting. Every wait of the harness ends after a time-out, so that a hung
// application fails its test instead of hanging the run.
import { setTimeout as sleep } from "node:timers/promises";

export { sleep };

// Polls `probe` until it returns a value other than undefined, null or false, and
// returns that value; throws after `timeout` ms with `what` (a text, or a function
// giving one, read at the time-out) and the last failure.
export async function waitFor(probe, { timeout = 10_000, interval = 100, what = "condition" } = {}) {
  const deadline = Date.now() + timeout;
  let lastError;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value;
      lastError = undefined;
    } catch (error) {
      lastError = error;
    }
    if (Date.now() >= deadline) {
      const detail = lastError ? `: ${lastError.message ?? lastError}` : "";
      const name = typeof what === "function" ? what() : what;
      throw new Error(`timed out after ${timeout} ms waiting for ${name}${detail}`);
    }
    await sleep(interval);
  }
}

// Settles like `promise`, or rejects after `ms` with a text that names `what`.
export function withTimeout(promise, ms, what) {
  let timer;
  const expiry = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`timed out after ${ms} ms: ${what}`)), ms);
  });
  return Promise.race([promise, expiry]).finally(() => clearTimeout(timer));
}
