// Runs in the framework's own script world of the top frame only, which the page
// cannot touch: tells the native side that the top document is about to be left or
// closed, so that a close request that follows is known as the page's own
// window.close().
(function () {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessvaneUnload;
  if (!handler) return;
  window.addEventListener("beforeunload", () => handler.postMessage(""), true);
})();
