// The editor's buffers of the open tabs, one for each, read when a tab is first shown.
import { detectLanguage, monaco } from "/codeedit-2.mjs";
import { errorText, invoke, settled } from "./bridge.js";
import { diskForm, followEdits } from "./disk-form.js";
import { codeEditor, diffEditor } from "./editors.js";
import { S, isArtifact } from "./state.js";
import { renderTabs } from "./tabs.js";

// Each buffer's form of its text as it is on disk (disk-form.js).
export const diskForms = new WeakMap();

export function releaseModel(abs) {
  const buffer = S.models.get(abs);
  S.models.delete(abs);
  if (!buffer) return;
  // An editor must let go of a buffer before it is disposed.
  if (codeEditor && codeEditor.getModel() === buffer) codeEditor.setModel(null);
  if (diffEditor && diffEditor.getModel() && diffEditor.getModel().modified === buffer) diffEditor.setModel(null);
  buffer.dispose();
}

// READ, when given, is a read of a file already asked for: {abs, answer}.
export async function model(tab, read = null) {
  const existing = S.models.get(tab.abs);
  if (existing) return existing;
  tab.loadError = "";
  tab.dirty = false;
  let text = "";
  if (tab.status !== "D") {
    const answer = read && !isArtifact(tab) && read.abs === tab.abs
      ? await read.answer
      : await settled(isArtifact(tab) ? invoke("artifact_fetch", { src: tab.src }) : invoke("read_file", { path: tab.abs }));
    if ("error" in answer) {
      tab.loadError = errorText(answer.error);
      text = "⌁ " + tab.loadError;
    } else {
      text = answer.value;
    }
  }
  // Another showing of the same tab may have made the buffer meanwhile.
  const made = S.models.get(tab.abs);
  if (made) return made;
  const uri = monaco.Uri.file(tab.abs);
  const stale = monaco.editor.getModel(uri);
  if (stale) stale.dispose();
  const buffer = monaco.editor.createModel(text, detectLanguage(tab.rel), uri);
  const form = diskForm(text, buffer.getAlternativeVersionId());
  diskForms.set(buffer, form);
  buffer.onDidChangeContent((event) => {
    followEdits(form, event.changes);
    // Every edit since the last save undone: the lines an edit joined and the undo
    // split again have their own ends back.
    if (buffer.getAlternativeVersionId() === form.savedVersion) form.ends = form.savedEnds.slice();
    if (tab.dirty) return;
    tab.dirty = true;
    renderTabs();
  });
  S.models.set(tab.abs, buffer);
  return buffer;
}
