// The window-state facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:window-state|" + command, args);
  bridge.windowState = {
    saveWindowState: (flags) => call("save_window_state", { flags }),
    restoreState: (label, flags) => call("restore_state", { label, flags }),
    filename: () => call("filename"),
  };
})();
