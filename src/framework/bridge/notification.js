// The notification facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:notification|" + command, args);
  bridge.notification = {
    isPermissionGranted: () => call("is_permission_granted"),
    requestPermission: () => call("request_permission"),
    sendNotification: (options) =>
      call("notify", { options: typeof options === "string" ? { title: options } : options }),
    getActive: () => call("get_active"),
    removeActive: (notifications) => call("remove_active", { notifications }),
    cancel: (notifications) => call("cancel", { notifications }),
    cancelAll: () => call("cancel_all"),
  };
})();
