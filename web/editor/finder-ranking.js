// The file finder's ranking: the paths that hold a query's characters in order, best
// first. The page ranks with it where no worker can start, and its worker is built
// from it.
import { characters } from "./characters.js";

// What the finder needs of each path, worked out once per file list rather than on
// every keystroke: the path lower-cased, where its last segment begins, and its
// length in characters.
const finderCache = { paths: null, lower: [], segment: null, length: null };
export function finderLists(paths) {
  if (finderCache.paths === paths) return finderCache;
  const lower = new Array(paths.length);
  const segment = new Int32Array(paths.length);
  const length = new Int32Array(paths.length);
  for (let i = 0; i < paths.length; i += 1) {
    lower[i] = paths[i].toLowerCase();
    segment[i] = lower[i].lastIndexOf("/") + 1;
    length[i] = characters(paths[i]);
  }
  Object.assign(finderCache, { paths, lower, segment, length });
  return finderCache;
}

const FINDER_LIMIT = 60;
// The paths that matched the last query, by their place in the list: a path that
// matches a longer query matches every beginning of it, so typing on only narrows
// this set.
const finderHits = { paths: null, text: "", orders: null, count: 0 };

// The text a query is matched with: lower-cased, without blanks.
export const finderText = (query) => query.toLowerCase().replace(/\s+/g, "");

// The query is matched character by character (code points), each at its first
// occurrence after the one before, which the text search finds directly; a hit right
// after the previous one continues its run. Only the best 60 are kept, in order, as
// the paths are scored, so no list of every hit is built or sorted.
export function fuzzy(query, paths) {
  const text = finderText(query);
  if (!text) return paths.slice(0, 200);
  const chars = [...text];
  const { lower, segment, length } = finderLists(paths);
  const narrowing = finderHits.paths === paths && finderHits.text !== "" && text.startsWith(finderHits.text);
  const candidates = narrowing ? finderHits.orders : null;
  const total = narrowing ? finderHits.count : lower.length;
  const hits = new Int32Array(total);
  let hitCount = 0;
  const best = [];
  for (let i = 0; i < total; i += 1) {
    const order = candidates ? candidates[i] : i;
    const path = lower[order];
    let found = path.indexOf(chars[0]);
    if (found < 0) continue;
    let next = found + chars[0].length;
    let run = 1;
    let score = 2;
    let matched = 1;
    for (; matched < chars.length; matched += 1) {
      found = path.indexOf(chars[matched], next);
      if (found < 0) break;
      run = found === next ? run + 1 : 1;
      score += 2 * run;
      next = found + chars[matched].length;
    }
    if (matched < chars.length) continue;
    hits[hitCount] = order;
    hitCount += 1;
    if (path.indexOf(text, segment[order]) >= 0) score += 120;
    score -= length[order] / 8;
    // Equal scores keep the list's order: a later path never passes an equal one.
    if (best.length === FINDER_LIMIT && score <= best[FINDER_LIMIT - 1].score) continue;
    let at = Math.min(best.length, FINDER_LIMIT - 1);
    while (at > 0 && best[at - 1].score < score) {
      best[at] = best[at - 1];
      at -= 1;
    }
    best[at] = { score, order };
  }
  Object.assign(finderHits, { paths, text, orders: hits, count: hitCount });
  return best.map((entry) => paths[entry.order]);
}

// A query of one character is the broadest there is, and the first key typed in the
// finder always makes one: the rankings of all of them are worked out as soon as a
// list arrives, so that such a key is answered at once. They are the list's characters
// (code points) but blanks, those most paths hold first, at most 128 of them.
export const ONE_CHARACTER_LIMIT = 128;
const ONE_CHARACTER = /^(?:[^\ud800-\udfff]|[\ud800-\udbff][\udc00-\udfff])$/;
export function oneCharacterTexts(lower) {
  // How many paths hold each character, and the last path that did: ASCII by its code,
  // the others by a map.
  const asciiCount = new Int32Array(128);
  const asciiLast = new Int32Array(128).fill(-1);
  const others = new Map();
  for (let i = 0; i < lower.length; i += 1) {
    const path = lower[i];
    for (let at = 0; at < path.length; at += 1) {
      const unit = path.charCodeAt(at);
      if (unit < 128) {
        if (asciiLast[unit] !== i) {
          asciiLast[unit] = i;
          asciiCount[unit] += 1;
        }
        continue;
      }
      const char = String.fromCodePoint(path.codePointAt(at));
      at += char.length - 1;
      const holder = others.get(char);
      if (holder === undefined) others.set(char, { count: 1, last: i });
      else if (holder.last !== i) {
        holder.count += 1;
        holder.last = i;
      }
    }
  }
  const counted = [...others].map(([char, { count }]) => [char, count]);
  for (let unit = 0; unit < 128; unit += 1) if (asciiCount[unit]) counted.push([String.fromCharCode(unit), asciiCount[unit]]);
  return counted.filter(([char]) => ONE_CHARACTER.test(char) && !/\s/.test(char))
    .sort((a, b) => b[1] - a[1]).map(([char]) => char);
}

// The ranking of QUERY from a list's table of one-character rankings, or null where
// the table does not hold it (yet). A complete table holds every character of the
// list: no path holds any other.
export function tableRanking(table, query) {
  const text = finderText(query);
  if (!ONE_CHARACTER.test(text)) return null;
  return table.shown.get(text) ?? (table.complete ? [] : null);
}
