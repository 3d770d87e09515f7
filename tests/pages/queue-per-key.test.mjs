// The saves' queue: one key's steps run one after another in the order they were
// given, a failed step does not stop the ones after it, and another key's steps do
// not wait for them.
import { test } from "node:test";
import assert from "node:assert/strict";
import { queuePerKey } from "../../web/editor/queue-per-key.js";

// A step that notes its start and finishes when its returned `finish` is called.
function step(log, name) {
  let finish;
  const done = new Promise((resolve, reject) => { finish = (error) => (error ? reject(error) : resolve(name)); });
  return { run: () => { log.push(`start ${name}`); return done; }, finish };
}

const turn = () => new Promise((resolve) => setImmediate(resolve));

test("one key's steps run in order, and another key's do not wait for them", async () => {
  const inTurn = queuePerKey();
  const log = [];
  const slow = step(log, "a1");
  const second = step(log, "a2");
  const other = step(log, "b1");
  const outcomes = [inTurn("a", slow.run), inTurn("a", second.run), inTurn("b", other.run)];
  await turn();
  assert.deepEqual(log, ["start a1", "start b1"], "b's step runs while a's first is still under way");

  other.finish();
  assert.equal(await outcomes[2], "b1");
  slow.finish(new Error("a1 failed"));
  await assert.rejects(outcomes[0], /a1 failed/);
  await turn();
  assert.deepEqual(log, ["start a1", "start b1", "start a2"], "a's second runs once its first has settled, failed or not");
  second.finish();
  assert.equal(await outcomes[1], "a2");

  const again = step(log, "a3");
  const last = inTurn("a", again.run);
  await turn();
  assert.equal(log.at(-1), "start a3", "a key whose steps are all done starts at once");
  again.finish();
  await last;
});
