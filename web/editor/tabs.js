// The tabs: the one shown in the editor area, and the tab row above it.
import { detectLanguage, monaco } from "/codeedit-2.mjs";
import { errorText, invoke } from "./bridge.js";
import { model, releaseModel } from "./buffers.js";
import { icon, keyable, $ } from "./elements.js";
import { ask } from "./dialogs.js";
import {
  bindSave, codeEditor, codeEditorMade, diffEditor, diffEditorMade, editorEl, emptyEl, holdLeft, releaseCode,
  releaseDiff, releaseEditors, releaseLeft, restoreViewState, saveViewState,
} from "./editors.js";
import { markActive } from "./side-bar.js";
import { S, absOf, baseRef, isArtifact, lastSegment } from "./state.js";
import { renderTop } from "./top-bar.js";

// The tab of the last showing begun owns the editor: a showing whose content comes
// after a later showing has begun attaches nothing, so a slow artifact never takes
// the editor from the file shown since.
export async function show(index, read = null) {
  const tab = S.tabs[index];
  if (!tab) return;
  const current = () => S.tabs[S.active] === tab;
  S.active = index;
  saveViewState();
  S.activePrev = tab;
  emptyEl.hidden = true;
  const appearing = editorEl.hidden;
  editorEl.hidden = false;
  // The tab row, which the first tab makes appear, is in place before an editor is
  // laid out: a height that changed after would have it draw the file twice.
  if (!$("tabs").childElementCount) renderTabs();
  if (tab.face === "diff" && S.repo && !isArtifact(tab)) {
    releaseCode();
    const editor = diffEditorMade();
    releaseLeft();
    // Both sides are read at once.
    const rightMade = model(tab, read);
    // A base the editor would not open as a file (over the cap, binary) shows why,
    // as a failed read of the file does; a file that the base does not hold is empty.
    let baseText = "";
    try {
      baseText = await invoke("read_base_file", { root: S.root, rel: tab.rel, base: baseRef() });
    } catch (error) {
      baseText = "⌁ " + errorText(error);
    }
    const left = monaco.editor.createModel(baseText, detectLanguage(tab.rel));
    const right = await rightMade;
    if (editor !== diffEditor || right.isDisposed() || !current()) {
      left.dispose();
      return;
    }
    holdLeft(left);
    editor.setModel({ original: left, modified: right });
    const modified = editor.getModifiedEditor();
    modified.updateOptions({ readOnly: tab.status === "D" || Boolean(tab.loadError) });
    bindSave(modified);
    restoreViewState(modified, tab, "diff");
  } else {
    releaseDiff();
    const editor = codeEditorMade();
    const buffer = await model(tab, read);
    if (editor !== codeEditor || buffer.isDisposed() || !current()) return;
    // An editor made while its area was hidden has no size yet: given one now, it
    // draws the buffer once instead of again when its resize is noticed.
    if (appearing) editor.layout();
    editor.setModel(buffer);
    editor.updateOptions({ readOnly: Boolean(tab.loadError) });
    bindSave(editor);
    restoreViewState(editor, tab, "code");
    editor.focus();
  }
  renderTabs();
  renderTop();
  markActive();
  markFirstShown();
}

// The end of the page's start, for the inspector's timeline and the benchmarks: the
// first frame drawn with a file in an editor. Work that can wait waits for it, or for
// at most a second, since a hidden window draws no frames.
export let firstFrameDrawn = null;
function markFirstShown() {
  if (firstFrameDrawn) return;
  firstFrameDrawn = new Promise((resolve) => {
    requestAnimationFrame(() => setTimeout(() => {
      performance.mark("editor-ready");
      resolve();
    }));
    setTimeout(resolve, 1000);
  });
}

export async function openFile(rel, face, read = null) {
  // File tabs are matched by their absolute path, so a file of a new single-file root
  // never brings forward a like-named tab of the previous root.
  const abs = absOf(rel);
  let index = S.tabs.findIndex((tab) => !isArtifact(tab) && tab.abs === abs);
  if (index < 0) {
    const listed = S.changed.find((c) => c.path === rel);
    S.tabs.push({ rel, abs, face: face || "code", status: listed ? listed.status : "", dirty: false, loadError: "" });
    index = S.tabs.length - 1;
  } else if (face) {
    S.tabs[index].face = face;
  }
  await show(index, read);
}

export async function closeTab(index) {
  const tab = S.tabs[index];
  if (!tab) return;
  if (tab.dirty && !(await ask(tab.rel + " has unsaved changes — close anyway?"))) return;
  const at = S.tabs.indexOf(tab);
  if (at < 0) return;
  releaseModel(tab.abs);
  S.tabs.splice(at, 1);
  if (!S.tabs.length) {
    S.active = -1;
    releaseEditors();
    editorEl.hidden = true;
    emptyEl.hidden = false;
    renderTabs();
    markActive();
    return;
  }
  await show(Math.min(at, S.tabs.length - 1));
}

export function renderTabs() {
  const row = $("tabs");
  const elements = S.tabs.map((tab, index) => {
    const element = document.createElement("div");
    element.className = "tab" + (index === S.active ? " on" : "") + (tab.dirty ? " dirty" : "");
    element.title = tab.rel;
    element.addEventListener("click", () => show(index));
    keyable(element, "tab");
    const dot = document.createElement("span");
    dot.className = "dot";
    const label = document.createElement("span");
    label.className = "label";
    label.textContent = lastSegment(tab.rel);
    element.append(dot, label);
    if (!isArtifact(tab) && S.repo) {
      const face = document.createElement("span");
      face.className = "face";
      face.title = tab.face === "diff" ? "switch to plain editor" : "switch to diff";
      face.append(icon(tab.face === "diff" ? "diff" : "list"));
      face.addEventListener("click", (event) => {
        event.stopPropagation();
        tab.face = tab.face === "diff" ? "code" : "diff";
        show(S.tabs.indexOf(tab));
      });
      element.append(keyable(face));
    }
    const close = document.createElement("span");
    close.className = "x";
    close.title = "close tab";
    close.append(icon("close"));
    close.addEventListener("click", (event) => {
      event.stopPropagation();
      closeTab(S.tabs.indexOf(tab));
    });
    element.append(keyable(close));
    return element;
  });
  row.replaceChildren(...elements);
}
