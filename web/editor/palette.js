// The palette: the file finder ("jump to file…"), and the pickers of projects and of
// the repository's worktrees, in one list under one input.
import { invoke } from "./bridge.js";
import { $ } from "./elements.js";
import { S } from "./state.js";
import { finder, finderList, rankFiles, whenRanked } from "./finder.js";
import { drawPaletteRows, onPaletteScroll, revealSelection } from "./palette-rows.js";
import { loadRepo } from "./repository.js";
import { openFile } from "./tabs.js";

// The list the palette shows ("files", "projects" or "worktrees"); the projects or
// worktrees to pick from; the rows for the text typed, and the one selected.
export let pMode = "files";
let pItems = [];
export let pSel = 0;
export let pShown = [];
export const paletteEl = $("palette");
export const pinput = $("pinput");
export const plist = $("plist");

export function palette(prefill = "") {
  pMode = "files";
  finderList(S.files);
  openPalette("jump to file…", prefill);
}

export async function projectPicker(missing = "") {
  const projects = await invoke("list_projects");
  pMode = "projects";
  pItems = projects;
  openPalette(missing ? "project \"" + missing + "\" not in the registry — pick one" : "open project…", "");
}

export function worktreePicker() {
  if (!S.repo) return;
  pMode = "worktrees";
  pItems = S.repo.worktrees;
  openPalette("switch worktree…", "");
}

function openPalette(placeholder, prefill = "") {
  paletteEl.classList.add("open");
  pinput.placeholder = placeholder;
  pinput.value = prefill;
  pSel = 0;
  renderPalette();
  pinput.focus();
  pinput.select();
}

export function closePalette() {
  paletteEl.classList.remove("open");
  // A pick still waiting for its list goes with the palette.
  finder.waiting.length = 0;
}

export const homeShort = (path) => path.replace(/^\/Users\/[^/]+/, "~");

export function renderPalette() {
  const query = pinput.value;
  const lower = query.toLowerCase();
  if (pMode === "files") {
    rankFiles(query);
    return;
  }
  // A ranking still on its way was asked for the file finder, not for this list.
  finder.answered = ++finder.asked;
  if (pMode === "projects") showPaletteItems(pItems.filter((p) => p.project.toLowerCase().includes(lower)));
  else showPaletteItems(pItems.filter((w) => (w.branch + w.path).toLowerCase().includes(lower)));
}

export function showPaletteItems(items) {
  pShown = items;
  revealSelection();
  drawPaletteRows();
}

export async function pick(index) {
  const item = pShown[index];
  if (item === undefined) return;
  const mode = pMode;
  closePalette();
  if (mode === "files") {
    await openFile(item, "code");
    return;
  }
  let info;
  try {
    info = await invoke("repo_info", { path: item.path });
  } catch {
    return;
  }
  await loadRepo(info);
}

// The input, the list and the backdrop answer keys, scrolling and clicks.
export function wirePalette() {
  pinput.addEventListener("input", () => {
    pSel = 0;
    renderPalette();
  });
  pinput.addEventListener("keydown", (event) => {
    // A key typed in the finder is the finder's alone: the editor component's listener
    // above it would start a clipboard write for every key, on the page's thread.
    event.stopPropagation();
    if (event.key === "ArrowDown") {
      event.preventDefault();
      pSel = Math.min(pSel + 1, pShown.length - 1);
      revealSelection();
      drawPaletteRows();
    } else if (event.key === "ArrowUp") {
      event.preventDefault();
      pSel = Math.max(pSel - 1, 0);
      revealSelection();
      drawPaletteRows();
    } else if (event.key === "Enter") {
      event.preventDefault();
      // The row picked is the one selected in the list for the text typed.
      whenRanked(() => pick(pSel));
    } else if (event.key === "Escape") {
      event.preventDefault();
      closePalette();
    }
  });
  plist.addEventListener("scroll", onPaletteScroll, { passive: true });
  window.addEventListener("resize", () => {
    if (paletteEl.classList.contains("open")) drawPaletteRows();
  });
  paletteEl.addEventListener("mousedown", (event) => {
    if (event.target === paletteEl) closePalette();
  });
}
