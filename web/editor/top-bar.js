// The top bar: the project and worktree on screen, the compare base and the reload.
import { $, keyable } from "./elements.js";
import { projectPicker, worktreePicker } from "./palette.js";
import { refresh, setBase } from "./repository.js";
import { repoAsked } from "./requests.js";
import { S, lastSegment } from "./state.js";

export function renderTop() {
  const repo = S.repo;
  $("proj").textContent = repo ? lastSegment(S.root) : (S.tabs[0] && !repoAsked ? S.tabs[0].rel : "—");
  let worktree = "";
  if (repo) {
    worktree = repo.branch || "detached";
    if (repo.root !== repo.main_root) worktree = lastSegment(repo.root) + " · " + worktree;
  }
  $("wt").textContent = worktree;
  $("defbranch").textContent = (repo && repo.default_branch) || "main";
  $("basetoggle").hidden = !repo;
}

export function wireTopBar() {
  $("base-pr").addEventListener("click", () => setBase("pr"));
  $("base-head").addEventListener("click", () => setBase("head"));
  $("reload").addEventListener("click", () => refresh(true));
  $("proj").addEventListener("click", () => projectPicker().catch(() => {}));
  $("wt").addEventListener("click", () => worktreePicker());
  keyable($("proj"));
  keyable($("wt"));
}
