// The file finder's worker, which the build bundles with the ranking into a text of
// its own for the page to start (finder.js). It is sent each new file list once, as
// one text, and makes its lower-cased view of it then; each query is answered with
// the ranked paths. After a new list, it works out the list's one-character rankings
// and sends each back, one to a task so that a query never waits long behind them.
import { ONE_CHARACTER_LIMIT, finderLists, fuzzy, oneCharacterTexts } from "./finder-ranking.js";

let paths = [];
let tableStep = null;
self.onmessage = ({ data }) => {
  if (typeof data.list === "string") {
    // Paths never hold a NUL byte.
    paths = data.list ? data.list.split("\0") : [];
    const texts = oneCharacterTexts(finderLists(paths).lower);
    const { generation } = data;
    let next = 0;
    const step = () => {
      if (next === Math.min(texts.length, ONE_CHARACTER_LIMIT)) {
        self.postMessage({ generation, complete: texts.length <= ONE_CHARACTER_LIMIT });
        return;
      }
      const text = texts[next++];
      self.postMessage({ generation, text, shown: fuzzy(text, paths) });
      tableStep = setTimeout(step);
    };
    clearTimeout(tableStep);
    tableStep = setTimeout(step);
  } else {
    self.postMessage({ id: data.id, shown: fuzzy(data.query, paths) });
  }
};
