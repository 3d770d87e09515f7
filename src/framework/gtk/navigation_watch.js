// Runs in the framework's own script world of the top frame only. WebKit asks about a
// navigation without saying which frame it is for; this script tells the native side
// beforehand that a link or a form of the top document is about to navigate the top
// document, and that the document is about to be closed or left. Clicks and form
// submissions inside frames never reach it, and the page cannot touch this world.
(function () {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessvaneNavigation;
  if (!handler) return;
  const post = (notice) => handler.postMessage(JSON.stringify(notice));

  // The top document's "_parent" and "_top" are the top document itself; any other
  // name is a frame inside it or a new window, which are decided elsewhere.
  const baseTarget = () => {
    const base = document.querySelector("base[target]");
    return base ? base.target : "";
  };
  const navigatesTop = (element, attribute) => {
    const target = (element.hasAttribute(attribute) ? element.getAttribute(attribute) : baseTarget()).toLowerCase();
    return target === "" || target === "_self" || target === "_top" || target === "_parent";
  };

  // A cancelled event never navigates: its notice is taken back once every listener
  // of the page has run.
  const announce = (event, notice) => {
    post(notice);
    setTimeout(() => {
      if (event.defaultPrevented) post({ ...notice, retract: true });
    }, 0);
  };

  window.addEventListener("click", (event) => {
    const link = event.composedPath().find((node) => node instanceof HTMLAnchorElement || node instanceof HTMLAreaElement);
    if (!link || !link.hasAttribute("href") || !navigatesTop(link, "target")) return;
    const url = link.href;
    if (!url || url.toLowerCase().startsWith("javascript:")) return;
    announce(event, { kind: "link", url });
  }, true);

  // Forms whose submit event was seen in this turn: their entry list follows.
  const submitting = new WeakSet();

  window.addEventListener("submit", (event) => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement)) return;
    submitting.add(form);
    setTimeout(() => submitting.delete(form), 0);
    const submitter = event.submitter;
    const chosen = submitter && submitter.hasAttribute("formtarget") ? submitter : form;
    if (!navigatesTop(chosen, chosen === form ? "target" : "formtarget")) return;
    const url = submitter && submitter.hasAttribute("formaction") ? submitter.formAction : form.action;
    announce(event, { kind: "form", url });
  }, true);

  // A script's form.submit() fires no submit event, but its entry list is still built.
  window.addEventListener("formdata", (event) => {
    const form = event.target;
    if (!(form instanceof HTMLFormElement) || submitting.has(form) || !navigatesTop(form, "target")) return;
    post({ kind: "form", url: form.action });
  }, true);

  // Fired before the document is left or closed by its own script (window.close()).
  window.addEventListener("beforeunload", () => post({ kind: "unload" }), true);
})();
