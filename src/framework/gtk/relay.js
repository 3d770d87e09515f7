// Runs in the framework's own script world of the top frame only: the one place
// that can reach the native message handler. It forwards the page's calls with the
// document's location and hands the native answer back as JSON text.
(function () {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessvane;
  if (!handler) return;

  document.addEventListener("__tessvane_invoke", (event) => {
    let call;
    try {
      call = JSON.parse(event.detail);
    } catch (_) {
      return;
    }
    if (typeof call !== "object" || call === null || typeof call.id !== "number") return;
    const id = call.id;
    const message = { cmd: String(call.cmd), location: location.href };
    if (typeof call.bytes === "string") message.bytes = call.bytes;
    else message.payload = call.payload;
    const answer = (envelope) =>
      document.dispatchEvent(
        new CustomEvent("__tessvane_answer", { detail: '{"id":' + id + ',"answer":' + envelope + "}" }));
    handler.postMessage(JSON.stringify(message)).then(
      (envelope) => answer(typeof envelope === "string" ? envelope : '{"ok":false,"error":"no answer"}'),
      (error) => answer(JSON.stringify({ ok: false, error: String(error && error.message ? error.message : error) })));
  });
})();
