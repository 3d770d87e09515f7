// The file finder's worker as the page's build makes it, run in a fresh global that
// stands in for the worker's own: it answers queries over the list last sent, and
// sends that list's one-character rankings back one at a time.
import { test } from "node:test";
import assert from "node:assert/strict";
import vm from "node:vm";
import { workerSource } from "../../web/editor/bundle.mjs";
import { walkedRanking } from "./lib/walked-ranking.mjs";

const source = await workerSource("editor/finder-worker.js");

// A worker started from the built text. Its tasks wait in a queue of the test's own
// until run() runs them, each in turn; received() gives what it posted, in order.
function startWorker() {
  const posted = [];
  const tasks = new Map();
  let nextTask = 0;
  const scope = {
    postMessage: (data) => posted.push(data),
    setTimeout(step) {
      tasks.set(++nextTask, step);
      return nextTask;
    },
    clearTimeout: (id) => tasks.delete(id),
  };
  scope.self = scope;
  vm.runInContext(source, vm.createContext(scope));
  return {
    post: (data) => scope.onmessage({ data: structuredClone(data) }),
    run() {
      for (let task = tasks.entries().next(); !task.done; task = tasks.entries().next()) {
        tasks.delete(task.value[0]);
        task.value[1]();
      }
    },
    // Arrays made in the worker's global are compared by value in this realm.
    received: () => posted.map((data) => JSON.parse(JSON.stringify(data))),
  };
}

test("queries are answered over the list last sent, with the table of its characters before", () => {
  const paths = ["src/Main.rs", "src/é/b b.txt", "emoji/😀x.md", "docs/EDITING.md"];
  const worker = startWorker();
  worker.post({ list: paths.join("\0"), generation: 1 });
  worker.run();
  const table = worker.received();
  const complete = table.pop();
  assert.deepEqual(complete, { generation: 1, complete: true });
  const characters = new Set(paths.flatMap((path) => [...path.toLowerCase()]).filter((char) => !/\s/.test(char)));
  assert.deepEqual(new Set(table.map(({ text }) => text)), characters);
  for (const { generation, text, shown } of table) {
    assert.equal(generation, 1);
    assert.deepEqual(shown, walkedRanking(text, paths), text);
  }
  worker.post({ id: 7, query: "ed i" });
  assert.deepEqual(worker.received().at(-1), { id: 7, shown: walkedRanking("ed i", paths) });
  worker.post({ list: "", generation: 2 });
  worker.post({ id: 8, query: "e" });
  assert.deepEqual(worker.received().at(-1), { id: 8, shown: [] });
});

test("a new list stops the table of the one before, and a table past its limit is not complete", () => {
  const many = Array.from({ length: 200 }, (_, i) => "p/" + String.fromCodePoint(0x4e00 + i));
  const worker = startWorker();
  worker.post({ list: ["a/one", "a/two"].join("\0"), generation: 1 });
  worker.post({ list: many.join("\0"), generation: 2 });
  worker.run();
  const posted = worker.received();
  assert.ok(posted.every(({ generation }) => generation === 2));
  assert.deepEqual(posted.at(-1), { generation: 2, complete: false });
  const rows = posted.slice(0, -1);
  assert.equal(rows.length, 128);
  // Those most paths hold first.
  assert.deepEqual(rows.slice(0, 2).map(({ text }) => text).toSorted(), ["/", "p"]);
  for (const { text, shown } of rows) assert.deepEqual(shown, walkedRanking(text, many), text);
});
