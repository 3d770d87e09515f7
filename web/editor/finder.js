// The file finder's side in the page. The ranking runs in a worker of the page's own,
// so that a keystroke over a large list never holds the page's thread; only the
// answer to the latest query is shown. Where no worker can start, the page ranks
// itself.
import { S } from "./state.js";
import { finderLists, finderText, fuzzy, tableRanking } from "./finder-ranking.js";
import { pMode, renderPalette, showPaletteItems } from "./palette.js";
import { pRowHeight, preparePalette } from "./palette-rows.js";
// The build gives the worker's module bundled with what it imports, as one text.
import finderWorkerSource from "./finder-worker.js?worker";

// asked and answered count the rankings; waiting holds the steps (a pick) that need
// the ranking asked last on screen first, each with that ranking's number. table
// holds the one-character rankings of the list last sent, its number generation.
export const finder = {
  worker: null, tried: false, files: null, asked: 0, answered: 0, waiting: [],
  generation: 0, table: { shown: new Map(), complete: false },
};

function startFinderWorker() {
  try {
    finder.worker = new Worker(URL.createObjectURL(new Blob([finderWorkerSource], { type: "text/javascript" })));
  } catch (error) {
    console.error("file finder worker:", error);
    return;
  }
  finder.worker.onmessage = ({ data }) => {
    if (data.generation !== undefined) {
      if (data.generation !== finder.generation) return;
      if (data.text !== undefined) finder.table.shown.set(data.text, data.shown);
      else finder.table.complete = data.complete;
    } else if (data.id === finder.asked) {
      rankingShown(data.shown);
    }
  };
  finder.worker.onerror = (event) => {
    console.error("file finder worker:", event.message);
    finder.worker.terminate();
    finder.worker = null;
    if (finder.answered !== finder.asked && pMode === "files") renderPalette();
  };
}

// The worker starts, off the page's start, when a repository's file list is first
// asked for, so that it is ready to take the list when it comes; or else with the
// first list that has paths.
export function finderListComing() {
  if (finder.worker || finder.tried) return;
  finder.tried = true;
  startFinderWorker();
}

function sameList(a, b) {
  if (a === null || a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

// The file list is handed to the worker as it arrives, before any key asks for it; a
// list the same as the one it holds (a refresh after a save) is not sent again, so
// neither thread works it out anew.
export function finderList(files) {
  if (finder.files === files) return;
  const held = finder.worker !== null && sameList(finder.files, files);
  finder.files = files;
  if (held) return;
  if (files.length) finderListComing();
  if (finder.worker) {
    finder.table = { shown: new Map(), complete: false };
    finder.worker.postMessage({ list: files.join("\0"), generation: ++finder.generation });
  } else {
    finderLists(files);
  }
  if (files.length && !pRowHeight) setTimeout(preparePalette);
}

export function rankFiles(query) {
  const id = ++finder.asked;
  if (!finder.worker || !finderText(query)) {
    rankingShown(fuzzy(query, S.files));
    return;
  }
  finderList(S.files);
  const ready = tableRanking(finder.table, query);
  if (ready) rankingShown(ready);
  else finder.worker.postMessage({ id, query });
}

function rankingShown(shown) {
  finder.answered = finder.asked;
  showPaletteItems(shown);
  // A step waiting for an earlier ranking is dropped: its list was never shown.
  for (const { id, step } of finder.waiting.splice(0)) if (id === finder.answered) step();
}

export function whenRanked(step) {
  if (finder.answered === finder.asked) step();
  else finder.waiting.push({ id: finder.asked, step });
}
