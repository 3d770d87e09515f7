// Saving the tab shown: a file through the file command, an artifact to its card.
import { errorText, invoke } from "./bridge.js";
import { diskForms } from "./buffers.js";
import { message } from "./dialogs.js";
import { diskText } from "./disk-form.js";
import { queuePerKey } from "./queue-per-key.js";
import { refresh } from "./repository.js";
import { S, isArtifact } from "./state.js";
import { renderTabs } from "./tabs.js";

// The saves of one tab's file (or card) are written one after another, in the order
// they were asked for, so that an older text never lands over a newer one; another
// file's save does not wait for them.
const inTurnForFile = queuePerKey();

// The text is taken at once, as the buffer shows it when the save is asked for.
export function save() {
  const tab = S.tabs[S.active];
  if (!tab || tab.loadError) return;
  // A deleted file's tab was never read: writing its empty buffer would bring the
  // file back as an empty one.
  if (tab.status === "D" && !isArtifact(tab)) return;
  const buffer = S.models.get(tab.abs);
  if (!buffer) return;
  const form = diskForms.get(buffer);
  const version = buffer.getAlternativeVersionId();
  // The file holds what the buffer shows (nothing edited, or every edit undone): it is
  // not written again.
  if (!isArtifact(tab) && version === form.savedVersion) {
    tab.dirty = false;
    renderTabs();
    return;
  }
  const text = { version, ends: form.ends.slice(), content: diskText(buffer.getLinesContent(), form) };
  inTurnForFile(tab.abs, () => writeSave(tab, buffer, form, text));
}

async function writeSave(tab, buffer, form, { version, ends, content }) {
  try {
    if (isArtifact(tab)) {
      // The id goes as its digits, which the command reads exactly.
      const address = await invoke("artifact_save", { cardId: tab.artifact, content });
      if (address) tab.src = address;
    } else {
      await invoke("write_file", { path: tab.abs, content });
    }
  } catch (error) {
    console.error("save failed:", error);
    // The next save does not wait for the message to be read.
    message("save failed: " + errorText(error));
    return;
  }
  if (!buffer.isDisposed()) {
    form.savedVersion = version;
    form.savedEnds = ends;
    // An edit made while the text was being written is not in the file.
    tab.dirty = buffer.getAlternativeVersionId() !== version;
  }
  renderTabs();
  if (!isArtifact(tab)) refresh(false);
}
