// Clickable paths: a quoted path in a buffer that names a file of the repository is
// a link that opens the file in a tab.
import { monaco } from "/codeedit-2.mjs";
import { characters } from "./characters.js";
import { S, lastSegment } from "./state.js";
import { openFile } from "./tabs.js";

const LINK_EXTS = ["", ".ts", ".tsx", ".js", ".jsx", ".mjs", ".cjs", ".go", ".css", ".scss", ".less",
  ".html", ".json", ".vue", ".svelte", ".py", ".md"];
const LINK_INDEXES = ["/index.ts", "/index.tsx", "/index.js", "/index.jsx"];
const LINK_RE = /(["'`])((?:\.\.?\/)?[A-Za-z0-9_@.~-]+\/[^"'`\r\n]*)\1/g;
const LINK_SCHEME = "tessvane-open";
let linkFilesOf = null;
let linkSet = new Set();
let linkByBase = new Map();
let linkGoDirs = new Map();
let linkMemo = new Map();
let linkRegistration = null;

function linkFiles() {
  if (linkFilesOf === S.files) return;
  linkFilesOf = S.files;
  linkSet = new Set(S.files);
  linkByBase = new Map();
  linkGoDirs = new Map();
  linkMemo = new Map();
  for (const path of S.files) {
    const base = lastSegment(path);
    if (!linkByBase.has(base)) linkByBase.set(base, []);
    linkByBase.get(base).push(path);
    const cut = path.lastIndexOf("/");
    if (cut < 0 || !base.endsWith(".go") || base.endsWith("_test.go")) continue;
    const dir = path.slice(0, cut);
    const current = linkGoDirs.get(dir);
    const likeNamed = base === lastSegment(dir) + ".go";
    const currentLikeNamed = current !== undefined && lastSegment(current) === lastSegment(dir) + ".go";
    if (current === undefined || (!currentLikeNamed && (likeNamed || path < current))) linkGoDirs.set(dir, path);
  }
}

function tryExts(path) {
  for (const ext of LINK_EXTS) if (linkSet.has(path + ext)) return path + ext;
  for (const index of LINK_INDEXES) if (linkSet.has(path + index)) return path + index;
  return null;
}

const tryGoDir = (path) => linkGoDirs.get(path) ?? null;

function trySuffix(tail) {
  const base = lastSegment(tail);
  let found = null;
  for (const ext of LINK_EXTS) {
    for (const path of linkByBase.get(base + ext) || []) {
      if (path !== tail + ext && !path.endsWith("/" + tail + ext)) continue;
      if (found !== null && found !== path) return null;
      found = path;
    }
  }
  return found;
}

function resolveSpec(specifier, fromRel) {
  linkFiles();
  const key = specifier + "|" + fromRel;
  if (linkMemo.has(key)) return linkMemo.get(key);
  const cut = specifier.search(/[?#]/);
  const clean = cut < 0 ? specifier : specifier.slice(0, cut);
  let answer = null;
  if (clean.startsWith("./") || clean.startsWith("../")) {
    const slash = fromRel.lastIndexOf("/");
    const parts = slash < 0 ? [] : fromRel.slice(0, slash).split("/");
    for (const segment of clean.split("/")) {
      if (segment === "." || segment === "") continue;
      if (segment === "..") parts.pop();
      else parts.push(segment);
    }
    answer = tryExts(parts.join("/"));
  } else {
    const segments = clean.split("/");
    for (let i = 0; i < segments.length && answer === null; i += 1) {
      const path = segments.slice(i).join("/");
      answer = tryExts(path) ?? tryGoDir(path);
    }
    if (answer === null) {
      const alias = clean.match(/^[@~][A-Za-z0-9_-]*\//);
      answer = trySuffix(alias ? clean.slice(alias[0].length) : clean);
    }
  }
  linkMemo.set(key, answer);
  return answer;
}

// Monaco asks for a buffer's links when it is shown or edited, or when a provider comes or
// goes: a file shown before its repository's file list arrived is asked again this way.
export function renewLinkProvider() {
  if (linkRegistration) linkRegistration.dispose();
  linkRegistration = monaco.languages.registerLinkProvider("*", { provideLinks });
}

function provideLinks(buffer) {
  if (!S.root || !S.files.length) return { links: [] };
  const filePath = buffer.uri.scheme === "file" ? buffer.uri.path : "";
  let fromRel;
  if (filePath.startsWith(S.root + "/")) fromRel = filePath.slice(S.root.length + 1);
  else fromRel = S.tabs[S.active] ? S.tabs[S.active].rel : "";
  const links = [];
  const lines = Math.min(buffer.getLineCount(), 5000);
  for (let number = 1; number <= lines; number += 1) {
    const line = buffer.getLineContent(number);
    // The limit is in characters: a line of wide characters has more UTF-16 units.
    if ((line.length > 500 && characters(line) > 500) || !line.includes("/")) continue;
    LINK_RE.lastIndex = 0;
    let match;
    while ((match = LINK_RE.exec(line)) !== null) {
      const specifier = match[2];
      const rel = resolveSpec(specifier, fromRel);
      if (rel === null) continue;
      const start = match.index + 2;
      links.push({
        range: new monaco.Range(number, start, number, start + specifier.length),
        url: LINK_SCHEME + ":/" + rel.split("/").map(encodeURIComponent).join("/"),
        tooltip: "Open " + rel,
      });
    }
  }
  return { links };
}

// The links of this page's own scheme open in tabs; the others are left to the editor
// component.
export function openLinksInTabs() {
  monaco.editor.registerLinkOpener({
    open(uri) {
      if (uri.scheme !== LINK_SCHEME) return false;
      openFile(uri.path.replace(/^\//, ""), "code");
      return true;
    },
  });
}
