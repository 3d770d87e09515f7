// The bridge object of every page. Calls travel as DOM events to the relay in the
// framework's own script world, which alone can reach the native side; answers come
// back the same way. Each event is a MessageEvent whose data is a JSON text (a string
// crosses between the worlds as it is, where an object would be copied) and whose
// `lastEventId` is a small JSON header naming the call.
(function () {
  "use strict";
  if (window.__TESSVANE__) return;

  const INVOKE_EVENT = "__tessvane_invoke";
  const ANSWER_EVENT = "__tessvane_answer";
  const pending = new Map();
  let nextCallId = 1;

  function toBase64(bytes) {
    let binary = "";
    const chunk = 0x8000;
    for (let i = 0; i < bytes.length; i += chunk)
      binary += String.fromCharCode.apply(null, bytes.subarray(i, i + chunk));
    return btoa(binary);
  }

  function asBytes(args) {
    if (args instanceof ArrayBuffer) return new Uint8Array(args);
    if (ArrayBuffer.isView(args)) return new Uint8Array(args.buffer, args.byteOffset, args.byteLength);
    return null;
  }

  document.addEventListener(ANSWER_EVENT, (event) => {
    let header;
    try {
      header = JSON.parse(event.lastEventId);
    } catch (_) {
      return;
    }
    const call = header && pending.get(header.id);
    if (!call) return;
    pending.delete(header.id);
    let value;
    try {
      value = JSON.parse(event.data);
    } catch (_) {
      if (header.ok === true) call.reject("the command's answer is not JSON");
      else call.reject(String(event.data));
      return;
    }
    if (header.ok === true) call.resolve(value);
    else call.reject(value);
  });

  // Calls a command; resolves with its answer as a JS value or rejects with the
  // rejection value itself (an error text for the program's own commands).
  function invoke(cmd, args) {
    return new Promise((resolve, reject) => {
      const id = nextCallId++;
      const bytes = asBytes(args);
      let body;
      try {
        body = bytes ? toBase64(bytes) : JSON.stringify(args === undefined ? {} : args);
      } catch (error) {
        reject(String(error));
        return;
      }
      // Arguments that JSON cannot hold at all (a function) count as none.
      if (body === undefined) body = "{}";
      pending.set(id, { resolve, reject });
      const lastEventId = JSON.stringify({ id, cmd: String(cmd), kind: bytes ? "bytes" : "json" });
      document.dispatchEvent(new MessageEvent(INVOKE_EVENT, { data: body, lastEventId }));
    });
  }

  const callbacks = new Map();
  let nextCallbackId = 1;
  // Keeps a function under a number, for APIs that pass callbacks by id.
  function transformCallback(callback, once) {
    const id = nextCallbackId++;
    callbacks.set(id, (value) => {
      if (once) callbacks.delete(id);
      return callback && callback(value);
    });
    return id;
  }

  const listeners = new Map();
  let nextListenerId = 1;

  function unlisten(event, eventId) {
    listeners.delete(eventId);
    return invoke("plugin:event|unlisten", { event, eventId });
  }

  // Subscribes to an event; resolves with the function that ends the subscription.
  // The handler receives { event, id, payload }.
  async function listen(event, handler) {
    const id = nextListenerId++;
    listeners.set(id, { event, handler });
    try {
      await invoke("plugin:event|listen", { event, handler: id });
    } catch (error) {
      listeners.delete(id);
      throw error;
    }
    return () => unlisten(event, id);
  }

  async function once(event, handler) {
    const stop = await listen(event, (message) => {
      stop();
      handler(message);
    });
    return stop;
  }

  function emit(event, payload) {
    return invoke("plugin:event|emit", { event, payload });
  }

  // The target is a window label or { kind, label }.
  function emitTo(target, event, payload) {
    return invoke("plugin:event|emit_to", { target, event, payload });
  }

  // The native side calls this to deliver an emitted event to this page's listeners.
  function dispatch(event, payload) {
    for (const [id, listener] of Array.from(listeners)) {
      if (listener.event !== event) continue;
      try {
        listener.handler({ event, id, payload });
      } catch (error) {
        console.error(error);
      }
    }
  }
  Object.defineProperty(window, "__TESSVANE_EVENT__", { value: dispatch });

  const plugin = (module, command, args) => invoke("plugin:" + module + "|" + command, args);

  window.__TESSVANE__ = {
    core: { invoke, transformCallback },
    event: { listen, unlisten, once, emit, emitTo },
    app: {
      getName: () => plugin("app", "name"),
      getVersion: () => plugin("app", "version"),
      getIdentifier: () => plugin("app", "identifier"),
      getFrameworkVersion: () => plugin("app", "framework_version"),
      getBundleType: () => plugin("app", "bundle_type"),
      supportsMultipleWindows: () => plugin("app", "supports_multiple_windows"),
    },
    path: {
      join: (...paths) => plugin("path", "join", { paths }),
      dirname: (path) => plugin("path", "dirname", { path }),
      basename: (path, ext) => plugin("path", "basename", { path, ext }),
      extname: (path) => plugin("path", "extname", { path }),
      isAbsolute: (path) => plugin("path", "is_absolute", { path }),
      normalize: (path) => plugin("path", "normalize", { path }),
      resolve: (...paths) => plugin("path", "resolve", { paths }),
      // A named folder ("home", "appConfig", …), with an optional path inside it.
      resolveDirectory: (directory, path) => plugin("path", "resolve_directory", { directory, path }),
    },
    // Each query is about the calling window, or the window of the label given.
    window: Object.assign(
      {
        getAllWindows: () => plugin("window", "get_all_windows"),
        monitorFromPoint: (x, y) => plugin("window", "monitor_from_point", { x, y }),
      },
      Object.fromEntries(
        [
          ["title", "title"], ["isFocused", "is_focused"], ["isVisible", "is_visible"],
          ["isMaximized", "is_maximized"], ["isMinimized", "is_minimized"], ["isFullscreen", "is_fullscreen"],
          ["isDecorated", "is_decorated"], ["isResizable", "is_resizable"], ["isClosable", "is_closable"],
          ["isMaximizable", "is_maximizable"], ["isMinimizable", "is_minimizable"], ["isEnabled", "is_enabled"],
          ["isAlwaysOnTop", "is_always_on_top"], ["innerSize", "inner_size"], ["outerSize", "outer_size"],
          ["innerPosition", "inner_position"], ["outerPosition", "outer_position"],
          ["scaleFactor", "scale_factor"], ["theme", "theme"], ["currentMonitor", "current_monitor"],
          ["primaryMonitor", "primary_monitor"], ["availableMonitors", "available_monitors"],
          ["cursorPosition", "cursor_position"], ["toggleMaximize", "internal_toggle_maximize"],
        ].map(([member, command]) => [member, (label) => plugin("window", command, { label })]))),
    webview: {
      getAllWebviews: () => plugin("webview", "get_all_webviews"),
      webviewSize: (label) => plugin("webview", "webview_size", { label }),
      webviewPosition: (label) => plugin("webview", "webview_position", { label }),
      toggleDevtools: (label) => plugin("webview", "internal_toggle_devtools", { label }),
    },
  };
})();
