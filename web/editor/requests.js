// Requests to open something, which come with the window and later as events: a file
// or folder by its path, a project by its name, or a card's artifact.
import { askAboutPath, invoke } from "./bridge.js";
import { releaseModel } from "./buffers.js";
import { cardIdText } from "./card-id.js";
import { forgetViewStates, makeEditorEarly, releaseEditors } from "./editors.js";
import { palette, projectPicker } from "./palette.js";
import { loadRepo } from "./repository.js";
import { renderSide } from "./side-bar.js";
import { S, lastSegment } from "./state.js";
import { closeTab, firstFrameDrawn, openFile, show } from "./tabs.js";
import { renderTop } from "./top-bar.js";

// Requests are handled one after another, in the order they came: each may load a
// repository or wait for the user's answer, and tabs open in the order the files were
// named.
let requestsDone = Promise.resolve();
export function inTurn(step) {
  requestsDone = requestsDone.then(step);
  return requestsDone;
}
export const handleRequest = (request) => inTurn(() => routeRequest(request));

// ASKED, when given, holds the questions about the request's path asked already.
export async function routeRequest(request, asked = null) {
  try {
    const req = request || {};
    // A card id is kept as its digits: as a number it could name another card.
    const card = req.artifact === undefined ? null : cardIdText(req.artifact);
    if (card && card !== "0" && req.src) await openArtifact({ ...req, artifact: card });
    else if (req.path) await openPath(req.path, asked || askAboutPath(req.path));
    else if (req.project) await openProject(req.project, req.branch || "", req.hint || "");
  } catch (error) {
    console.error("editor request failed:", error);
  }
}

async function openArtifact(req) {
  const key = "artifact:" + req.artifact;
  let index = S.tabs.findIndex((tab) => tab.abs === key);
  if (index < 0) {
    S.tabs.push({
      rel: (req.title || "artifact-" + req.artifact) + ".html",
      abs: key, face: "code", status: "", artifact: req.artifact, src: req.src, dirty: false, loadError: "",
    });
    index = S.tabs.length - 1;
  } else if (S.tabs[index].src !== req.src) {
    S.tabs[index].src = req.src;
    releaseModel(key);
    forgetViewStates(S.tabs[index]);
  }
  inBackground(show(index));
}

// A request holds up the next one until its tab has its place, not while the tab's
// content loads: an artifact from a service that answers slowly, or never, would
// otherwise keep every later link waiting.
function inBackground(showing) {
  showing.catch((error) => console.error("editor request failed:", error));
}

async function openPath(path, { read, dirAsked, infoAsked }) {
  const early = makeEditorEarly();
  try {
    const shownEarly = S.root ? null : await showBeforeGit(path, read, dirAsked, infoAsked);
    await openPathWith(path, read, await Promise.all([dirAsked, infoAsked]), shownEarly);
  } finally {
    repoAsked = false;
    if (early && S.active < 0) releaseEditors();
  }
}

// With nothing loaded, loading a repository discards no tab and asks nothing, so a
// file is on screen as soon as it is read, before the repository and its lists are
// loaded; the tab takes its place in the repository, and the bars and the lists fill
// in, when git has answered. Meanwhile the project stays unnamed. Gives the tab
// shown, if any.
export let repoAsked = false;
async function showBeforeGit(path, read, dirAsked, infoAsked) {
  let info;
  infoAsked.then((answer) => { info = answer; });
  const [dir] = await Promise.all([dirAsked, read.answer]);
  if (dir || S.root || S.tabs.some((tab) => tab.abs === path)) return null;
  // When git has answered already, the tab is named as in the repository at once.
  if (info && !path.startsWith(info.root + "/")) return null;
  repoAsked = true;
  const rel = info ? path.slice(info.root.length + 1) : lastSegment(path);
  const tab = { rel, abs: path, face: "code", status: "", dirty: false, loadError: "" };
  S.tabs.push(tab);
  await show(S.tabs.length - 1, read);
  return tab;
}

// SHOWN is the tab shown before git answered, if any; closed by the user meanwhile,
// it is not opened again.
async function openPathWith(path, read, [dir, info], shown = null) {
  // The repository's bars and lists are drawn after the file's first frame, not in it.
  if (shown && firstFrameDrawn) await firstFrameDrawn;
  repoAsked = false;
  const wanted = !shown || S.tabs.includes(shown);
  if (info) {
    const inside = !dir && path.startsWith(info.root + "/");
    if (shown && wanted && !S.root) {
      // Named as in the repository now, or, for a path that is not under the top
      // folder as git reports it, not kept.
      if (inside) shown.rel = path.slice(info.root.length + 1);
      else await closeTab(S.tabs.indexOf(shown));
    }
    if (!(await loadRepo(info))) return;
    if (wanted && inside && path.startsWith(S.root + "/")) {
      const rel = path.slice(S.root.length + 1);
      const listed = S.changed.find((c) => c.path === rel);
      if (shown && S.tabs.includes(shown)) shown.status = listed ? listed.status : "";
      inBackground(openFile(rel, "code", read));
    }
    return;
  }
  if (dir) return;
  S.repo = null;
  S.root = path.slice(0, path.lastIndexOf("/"));
  S.files = [];
  S.changed = [];
  renderSide();
  renderTop();
  if (wanted) inBackground(openFile(lastSegment(path), "code", read));
}

async function openProject(name, branch, hint) {
  const projects = await invoke("list_projects");
  const entry = projects.find((p) => p.project === name && p.exists)
    || projects.find((p) => p.project.toLowerCase() === name.toLowerCase() && p.exists);
  if (!entry) {
    await projectPicker(name);
    return;
  }
  let info = await invoke("repo_info", { path: entry.path });
  if (branch) {
    const worktree = info.worktrees.find((w) => w.branch === branch);
    if (worktree && worktree.path !== info.root) info = await invoke("repo_info", { path: worktree.path });
  }
  if (!(await loadRepo(info))) return;
  const first = S.changed.find((c) => c.status !== "D");
  if (first) inBackground(openFile(first.path, "diff"));
  if (hint) palette(hint);
}
