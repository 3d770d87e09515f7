// The page's state, which its modules share.

export const S = {
  repo: null,
  root: "",
  base: "pr",
  files: [],
  changed: [],
  tabs: [],
  active: -1,
  models: new Map(),
  views: new Map(),
  activePrev: null,
};

export const baseRef = () => (S.base === "head" ? "HEAD" : (S.repo && S.repo.merge_base) || "HEAD");
export const absOf = (rel) => S.root + "/" + rel;
export const lastSegment = (path) => path.slice(path.lastIndexOf("/") + 1);
export const isArtifact = (tab) => tab.artifact !== undefined;
