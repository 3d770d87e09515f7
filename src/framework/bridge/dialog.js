// The dialog facility's page interface.
(function () {
  "use strict";
  const bridge = window.__TESSVANE__;
  if (!bridge) return;
  const call = (command, args) => bridge.core.invoke("plugin:dialog|" + command, args);
  const message = (text, options, kind) =>
    call("message", Object.assign({ message: String(text), kind }, typeof options === "string" ? { title: options } : options));
  bridge.dialog = {
    open: (options) => call("open", { options: options || {} }),
    save: (options) => call("save", { options: options || {} }),
    message: (text, options) => message(text, options, "message"),
    ask: (text, options) => message(text, options, "ask"),
    confirm: (text, options) => message(text, options, "confirm"),
  };
})();
