// The global-shortcut facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:global-shortcut|" + command, args);
  const list = (shortcuts) => (Array.isArray(shortcuts) ? shortcuts : [shortcuts]);
  bridge.globalShortcut = {
    register: (shortcuts, handler) =>
      call("register", { shortcuts: list(shortcuts), handler: bridge.core.transformCallback(handler) }),
    unregister: (shortcuts) => call("unregister", { shortcuts: list(shortcuts) }),
    unregisterAll: () => call("unregister_all"),
    isRegistered: (shortcut) => call("is_registered", { shortcut }),
  };
})();
