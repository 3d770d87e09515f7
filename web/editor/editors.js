// The code and diff editors in the editor area: at most one of them at a time, made
// when a tab needs it and let go when none does, with each tab's place in them.
import { createCodeEditor, createDiffEditor, monaco } from "/codeedit-2.mjs";
import { $ } from "./elements.js";
import { S } from "./state.js";
import { save } from "./saving.js";

export const editorEl = $("editor");
export const emptyEl = $("empty");

export let codeEditor = null;
export let diffEditor = null;
// The diff editor's base side, which no tab owns.
let leftModel = null;

// The editors follow the system's colour scheme.
const darkQuery = window.matchMedia("(prefers-color-scheme: dark)");
const editorTheme = () => (darkQuery.matches ? "vs-dark" : "vs");
export function followColourScheme() {
  darkQuery.addEventListener("change", () => monaco.editor.setTheme(editorTheme()));
}

export function codeEditorMade() {
  if (!codeEditor) {
    editorEl.textContent = "";
    // Without a model of its own, the editor would make an empty one that no tab owns.
    codeEditor = createCodeEditor(editorEl, { theme: editorTheme(), model: null });
  }
  return codeEditor;
}

export function diffEditorMade() {
  if (!diffEditor) {
    editorEl.textContent = "";
    diffEditor = createDiffEditor(editorEl, { theme: editorTheme() });
  }
  return diffEditor;
}

// With nothing on screen, as at the page's start, the code editor that a file
// opens in is made while the commands are being answered instead of after them. It
// is let go again when the request ends with no tab.
export function makeEditorEarly() {
  if (codeEditor || diffEditor || S.active >= 0) return false;
  codeEditorMade();
  return true;
}

// LEFT becomes the diff editor's base side, in place of the one before.
export function holdLeft(left) {
  releaseLeft();
  leftModel = left;
}

export function releaseLeft() {
  if (!leftModel) return;
  if (diffEditor && diffEditor.getModel() && diffEditor.getModel().original === leftModel) diffEditor.setModel(null);
  leftModel.dispose();
  leftModel = null;
}

export function releaseCode() {
  if (!codeEditor) return;
  codeEditor.dispose();
  codeEditor = null;
}

export function releaseDiff() {
  if (!diffEditor) return;
  diffEditor.setModel(null);
  diffEditor.dispose();
  diffEditor = null;
  releaseLeft();
}

export function releaseEditors() {
  releaseCode();
  releaseDiff();
}

function editorOnScreen() {
  if (codeEditor) return codeEditor;
  if (diffEditor) return diffEditor.getModifiedEditor();
  return null;
}

export function saveViewState() {
  const previous = S.activePrev;
  const editor = editorOnScreen();
  if (!previous || !editor || !S.tabs.includes(previous)) return;
  const state = editor.saveViewState();
  if (state) S.views.set(previous.abs + "|" + previous.face, state);
}

// A buffer read afresh starts at its first line: a position saved for the old
// content would be stale, and the live one is gone with the old buffer.
export function forgetViewStates(tab) {
  S.views.delete(tab.abs + "|code");
  S.views.delete(tab.abs + "|diff");
}

export function restoreViewState(editor, tab, face) {
  const state = S.views.get(tab.abs + "|" + face);
  if (state) editor.restoreViewState(state);
}

export function bindSave(editor) {
  if (editor.__saveBound) return;
  editor.__saveBound = true;
  editor.addCommand(monaco.KeyMod.CtrlCmd | monaco.KeyCode.KeyS, () => save());
}
