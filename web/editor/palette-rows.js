// The palette's rows: only those in the list's view are built.
import { homeShort, paletteEl, pick, plist, pMode, pSel, pShown } from "./palette.js";

function paletteRow(item, index) {
  const element = document.createElement("div");
  element.className = "row" + (index === pSel ? " sel" : "");
  const main = document.createElement("span");
  main.className = "nm";
  if (pMode === "files") {
    main.textContent = item;
    element.append(main);
  } else {
    main.textContent = pMode === "projects" ? item.project : item.branch || "detached";
    const sub = document.createElement("span");
    sub.className = "sub";
    sub.textContent = homeShort(item.path);
    element.append(main, sub);
  }
  element.addEventListener("click", () => pick(index));
  return element;
}

// The list holds only the rows in its view, between two spacers that keep the place
// of the others, so a keystroke builds and lays out a screenful of rows however many
// there are. The rows are of one height, measured once; the list's padding (6 px)
// and its height limit (46 % of the window) are those of the style sheet.
const PLIST_PADDING = 6;
export let pRowHeight = 0;
let pTop = 0;
let pDrawn = "";

const paletteView = () => Math.max(0, window.innerHeight * 0.46 - 2 * PLIST_PADDING);

// The rows the view holds at the scroll offset, as [first, end).
function paletteWindow() {
  if (!pRowHeight) return [0, pShown.length];
  const first = Math.min(pShown.length, Math.floor(pTop / pRowHeight));
  return [first, Math.min(pShown.length, Math.ceil((pTop + paletteView()) / pRowHeight) + 1)];
}

export function revealSelection() {
  if (!pRowHeight || pSel < 0 || pSel >= pShown.length) return;
  const top = pSel * pRowHeight;
  if (top < pTop) pTop = top;
  else if (top + pRowHeight > pTop + paletteView()) pTop = top + pRowHeight - paletteView();
}

export function drawPaletteRows() {
  if (!pRowHeight && pShown.length) {
    const probe = paletteRow(pShown[0], 0);
    plist.replaceChildren(probe);
    // A closed palette has no layout to measure: then every row is drawn.
    pRowHeight = probe.getBoundingClientRect().height;
    revealSelection();
  }
  const [first, end] = paletteWindow();
  const spacer = (rows) => {
    const element = document.createElement("div");
    element.style.height = rows * pRowHeight + "px";
    return element;
  };
  const rows = [];
  for (let index = first; index < end; index += 1) rows.push(paletteRow(pShown[index], index));
  plist.replaceChildren(spacer(first), ...rows, spacer(pShown.length - end));
  pDrawn = first + ":" + end;
  if (plist.scrollTop !== pTop) plist.scrollTop = pTop;
}

// The palette's first opening would lay it out, its fonts too, for the first time while
// keys wait: that is done once beforehand, unseen, and the rows' height is kept.
export function preparePalette() {
  if (pRowHeight || paletteEl.classList.contains("open")) return;
  const probe = document.createElement("div");
  probe.className = "row";
  const label = document.createElement("span");
  label.className = "nm";
  label.textContent = "x";
  probe.append(label);
  paletteEl.style.visibility = "hidden";
  paletteEl.classList.add("open");
  plist.replaceChildren(probe);
  pRowHeight = probe.getBoundingClientRect().height;
  plist.replaceChildren();
  paletteEl.classList.remove("open");
  paletteEl.style.visibility = "";
}

// Scrolling by hand brings other rows into view.
export function onPaletteScroll() {
  pTop = plist.scrollTop;
  if (paletteWindow().join(":") !== pDrawn) drawPaletteRows();
}
