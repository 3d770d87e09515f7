// The opener facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:opener|" + command, args);
  bridge.opener = {
    openUrl: (url, openWith) => call("open_url", { url, with: openWith }),
    openPath: (path, openWith) => call("open_path", { path, with: openWith }),
    revealItemInDir: (path) => call("reveal_item_in_dir", { path }),
  };
})();
