// The bridge the framework adds to the page, and the helpers of the page's first
// script (opening-request.js), which ran before any module loaded.
export const { invoke } = window.__TESSVANE__.core;
export const { listen } = window.__TESSVANE__.event;
// editorStart is the first script's one global.
export const { settled, askAboutPath } = editorStart;

// A command's error, as the text to show.
export function errorText(error) {
  if (typeof error === "string") return error;
  return String((error && error.message) || error);
}
