// The repository on screen: loading one, and refreshing its lists.
import { invoke } from "./bridge.js";
import { ask } from "./dialogs.js";
import { $ } from "./elements.js";
import { releaseModel } from "./buffers.js";
import { editorEl, emptyEl, forgetViewStates, releaseEditors } from "./editors.js";
import { finderList, finderListComing } from "./finder.js";
import { renewLinkProvider } from "./clickable-paths.js";
import { renderSide } from "./side-bar.js";
import { S, baseRef, isArtifact, lastSegment } from "./state.js";
import { renderTabs, show } from "./tabs.js";
import { renderTop } from "./top-bar.js";

export async function loadRepo(info) {
  if (S.root && S.root !== info.root) {
    const dirty = S.tabs.filter((tab) => !isArtifact(tab) && tab.dirty).length;
    if (dirty) {
      const question = dirty + " unsaved tab" + (dirty === 1 ? "" : "s") + " from " + lastSegment(S.root)
        + " will be discarded — switch anyway?";
      if (!(await ask(question))) return false;
    }
    for (const tab of S.tabs) if (!isArtifact(tab)) releaseModel(tab.abs);
    S.tabs = S.tabs.filter(isArtifact);
    S.active = S.tabs.length ? 0 : -1;
    S.views.clear();
    if (!S.tabs.length) {
      releaseEditors();
      editorEl.hidden = true;
      emptyEl.hidden = false;
      renderTabs();
    } else {
      show(0);
    }
  }
  S.repo = info;
  S.root = info.root;
  // The answer was just given: asking for it again would only repeat git's work.
  await refresh(false, { askRepo: false });
  renderTop();
  return true;
}

export async function refresh(reloadActive, { askRepo = true } = {}) {
  if (S.repo) {
    const root = S.root;
    // The file list does not depend on the repository's answer; the changed list
    // does, through the merge base, which moves while work goes on.
    const files = invoke("repo_files", { root }).catch(() => []);
    finderListComing();
    if (askRepo) {
      try {
        S.repo = await invoke("repo_info", { path: root });
      } catch {
        // The previous answer stays.
      }
    }
    const changed = S.repo.merge_base || S.base === "head"
      ? invoke("changed_files", { root, base: baseRef() }).catch(() => [])
      : [];
    [S.files, S.changed] = await Promise.all([files, changed]);
    finderList(S.files);
    renewLinkProvider();
  }
  renderSide();
  const tab = S.tabs[S.active];
  if (reloadActive && tab) {
    releaseModel(tab.abs);
    forgetViewStates(tab);
    await show(S.active);
  }
}

export async function setBase(mode) {
  S.base = mode;
  $("base-pr").classList.toggle("on", mode === "pr");
  $("base-head").classList.toggle("on", mode === "head");
  await refresh(false);
  const tab = S.tabs[S.active];
  if (tab && tab.face === "diff") await show(S.active);
}
