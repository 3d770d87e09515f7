// Monaco reads its environment once, when its first module runs, so this module is
// imported before it. The page runs without web workers: refusing every worker makes
// Monaco run diffing and word completion on the page's own thread.
self.MonacoEnvironment = {
  getWorker() {
    throw new Error("codeedit: workers disabled — main-thread fallback");
  },
};
