// The deep-link facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:deep-link|" + command, args);
  bridge.deepLink = {
    getCurrent: () => call("get_current"),
    register: (protocol) => call("register", { protocol }),
    unregister: (protocol) => call("unregister", { protocol }),
    isRegistered: (protocol) => call("is_registered", { protocol }),
    onOpenUrl: (handler) => bridge.event.listen("deep-link://new-url", (event) => handler(event.payload)),
  };
})();
