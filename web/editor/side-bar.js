// The side bar: the changed files, and the tree of every file of the repository.
import { icon, keyable, $ } from "./elements.js";
import { S } from "./state.js";
import { openFile } from "./tabs.js";

// The folders open in the tree, by their path with a closing "/"; "" is the top.
const openDirs = new Set([""]);

function row(children, path) {
  const element = document.createElement("div");
  element.className = "row";
  element.title = path;
  element.dataset.path = path;
  element.append(...children);
  return keyable(element);
}

function st(letter) {
  const element = document.createElement("span");
  element.className = "st " + letter;
  element.textContent = letter;
  return element;
}

function caret(open) {
  const element = document.createElement("span");
  element.className = "dir-caret";
  element.append(icon(open ? "chevron-down" : "chevron-right"));
  return element;
}

function name(path) {
  const element = document.createElement("span");
  element.className = "nm";
  const cut = path.lastIndexOf("/");
  element.textContent = cut < 0 ? path : path.slice(cut + 1) + "  ·  " + path.slice(0, cut);
  return element;
}

export function renderSide() {
  $("changed-h").hidden = !S.repo;
  $("files-h").hidden = !S.repo;
  $("changed-n").textContent = "(" + S.changed.length + ")";
  $("changed").replaceChildren(...S.changed.map((change) => {
    const element = row([st(change.status), name(change.path)], change.path);
    element.addEventListener("click", () =>
      openFile(change.path, change.status === "U" || change.status === "A" ? "code" : "diff"));
    return element;
  }));
  renderTree();
}

function treeRows(prefix, level, out) {
  const folders = new Set();
  const files = [];
  for (const path of S.files) {
    if (!path.startsWith(prefix)) continue;
    const rest = path.slice(prefix.length);
    const slash = rest.indexOf("/");
    if (slash >= 0) folders.add(rest.slice(0, slash));
    else files.push(path);
  }
  const byCode = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  for (const folder of [...folders].sort(byCode)) {
    const key = prefix + folder + "/";
    const open = openDirs.has(key);
    const label = document.createElement("span");
    label.className = "nm";
    label.textContent = folder;
    const element = row([caret(open), label], key);
    element.style.setProperty("--ind", String(level));
    element.addEventListener("click", () => {
      if (openDirs.has(key)) openDirs.delete(key);
      else openDirs.add(key);
      renderTree();
    });
    out.push(element);
    if (open) treeRows(key, level + 1, out);
  }
  const indent = folders.size || level > 0 ? level + 0.8 : level;
  for (const path of files.sort(byCode)) {
    const element = row([name(path)], path);
    element.style.setProperty("--ind", String(indent));
    element.addEventListener("click", () => openFile(path, "code"));
    out.push(element);
  }
}

function renderTree() {
  const rows = [];
  treeRows("", 0, rows);
  $("tree").replaceChildren(...rows);
  markActive();
}

export function markActive() {
  const tab = S.tabs[S.active];
  const rel = tab ? tab.rel : null;
  for (const element of document.querySelectorAll("#side .row"))
    element.classList.toggle("active", rel !== null && element.dataset.path === rel);
}
