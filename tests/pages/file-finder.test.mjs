// The editor page's file-finder ranking, the module its worker is built from.
import { test } from "node:test";
import assert from "node:assert/strict";
import { finderLists, fuzzy, oneCharacterTexts, tableRanking } from "../../web/editor/finder-ranking.js";
import { walkedRanking } from "./lib/walked-ranking.mjs";

test("the worked example ranks the five paths in their order", () => {
  const ranked = ["src/editor.rs", "docs/EDITING.md", "web/editor.html", "src/main/edit/x.rs", "e/d/i/t.txt"];
  const shuffled = [ranked[3], ranked[1], ranked[4], ranked[0], ranked[2], "tide.md", "x/y"];
  assert.deepEqual(fuzzy("edit", shuffled), ranked);
});

test("query, path and length are counted in characters, not UTF-16 units", () => {
  const paths = ["emoji/bbbbbbq.ts", "emoji/😀😀😀😀q.ts", "emoji/q😀.md"];
  const cases = [
    // 14 characters against 16: the shorter path ranks first for the same hits.
    ["q", ["emoji/q😀.md", "emoji/😀😀😀😀q.ts", "emoji/bbbbbbq.ts"]],
    ["😀q", ["emoji/😀😀😀😀q.ts"]],
    ["q😀", ["emoji/q😀.md"]],
    ["😀😀", ["emoji/😀😀😀😀q.ts"]],
  ];
  for (const [query, expected] of cases) assert.deepEqual(fuzzy(query, paths), expected, query);
});

test("blanks and letter case are ignored, and an empty query lists the first 200 unscored", () => {
  const paths = Array.from({ length: 250 }, (_, i) => `dir/file-${i}.txt`);
  assert.deepEqual(fuzzy("", paths), paths.slice(0, 200));
  assert.deepEqual(fuzzy(" \t ", paths), paths.slice(0, 200));
  assert.deepEqual(fuzzy("FI LE-24 9", paths), ["dir/file-249.txt"]);
});

test("a path with the query's characters only out of order is dropped", () => {
  assert.deepEqual(fuzzy("ba", ["ab.txt", "b/a.txt"]), ["b/a.txt"]);
});

test("the match is greedy: each character is taken at its first occurrence", () => {
  // In "a_ab" the first a is taken, so the hits are two runs of one, not one of two.
  assert.deepEqual(fuzzy("ab", ["a_ab", "zzab"]), ["zzab", "a_ab"]);
});

test("at most 60 paths come back, equal scores in the list's order", () => {
  const paths = Array.from({ length: 100 }, (_, i) => `p${String(i).padStart(3, "0")}/e.txt`);
  const shown = fuzzy("e", paths.toReversed());
  assert.equal(shown.length, 60);
  assert.deepEqual(shown, paths.toReversed().slice(0, 60));
  // A better hit late in the list still comes first.
  const better = [...paths, "e"];
  assert.equal(fuzzy("e", better)[0], "e");
});

test("the ranking equals the step-by-step walk on many paths and queries", () => {
  // A fixed pseudo-random sequence, so that a failure repeats.
  let seed = 12345;
  const random = (n) => {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    return seed % n;
  };
  const alphabet = ["a", "b", "e", "E", "d", "/", ".", "-", "😀", "é", "1"];
  const word = (max) => Array.from({ length: 1 + random(max) }, () => alphabet[random(alphabet.length)]).join("");
  const paths = Array.from({ length: 3000 }, () => word(14));
  for (let i = 0; i < 300; i += 1) {
    const query = word(4) + (i % 10 === 0 ? " " + word(2) : "");
    assert.deepEqual(fuzzy(query, paths), walkedRanking(query, paths), JSON.stringify(query));
  }
  // Typed a key at a time, with a slip corrected halfway, as the finder sees a query.
  for (let i = 0; i < 40; i += 1) {
    const query = word(3) + word(3);
    const typed = [...query];
    const steps = typed.map((_, n) => typed.slice(0, n + 1).join(""));
    steps.splice(2, 0, steps[1] + "x", steps[1]);
    for (const step of steps) assert.deepEqual(fuzzy(step, paths), walkedRanking(step, paths), JSON.stringify(step));
  }
  // A new list is scored whole, even for a query that extends the last one.
  const other = paths.map((p) => p + "b");
  assert.deepEqual(fuzzy("ab", other), walkedRanking("ab", other));
});

test("a list's one-character rankings answer every one-character query as the ranking does", () => {
  const paths = ["src/Main.rs", "src/é/b b.txt", "emoji/😀x.md", "bare", "lone\ud800/x"];
  const texts = oneCharacterTexts(finderLists(paths).lower);
  // Those most paths hold first; no blank, and a lone surrogate half is no character.
  const held = texts.map((text) => paths.filter((path) => path.toLowerCase().includes(text)).length);
  assert.deepEqual(held, held.toSorted((a, b) => b - a));
  assert.equal(texts[0], "/");
  assert.deepEqual(texts.toSorted(), [".", "/", "a", "b", "c", "d", "e", "i", "j", "l", "m", "n", "o", "r", "s", "t", "x", "é", "😀"].toSorted());
  const table = (complete, held = texts) => ({ shown: new Map(held.map((text) => [text, fuzzy(text, paths)])), complete });
  const full = table(true);
  for (const query of [...texts, "M", " s ", "q", "É", "😀"]) {
    assert.deepEqual(tableRanking(full, query), walkedRanking(query, paths), JSON.stringify(query));
  }
  // Not one character, or not in an unfinished table: the worker ranks it.
  for (const query of ["sr", "\ud800", "\u0130"]) assert.equal(tableRanking(full, query), null, JSON.stringify(query));
  assert.equal(tableRanking(table(false, ["s"]), "q"), null);
  assert.deepEqual(tableRanking(table(false, ["s"]), "S"), walkedRanking("s", paths));
});
