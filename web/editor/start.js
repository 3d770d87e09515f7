// The page's start: its marks and icons, its subscriptions, keys and wiring, then the
// request that opened the window.
import { icon } from "./elements.js";
import { openLinksInTabs, renewLinkProvider } from "./clickable-paths.js";
import { dialogOpen } from "./dialogs.js";
import { openDroppedFiles } from "./drops.js";
import { followColourScheme } from "./editors.js";
import { closePalette, palette, paletteEl, projectPicker, wirePalette } from "./palette.js";
import { handleRequest, inTurn, routeRequest } from "./requests.js";
import { save } from "./saving.js";
import { S } from "./state.js";
import { wireTopBar } from "./top-bar.js";

// Icon placeholders, and key caps that name the platform's own command key, as
// its menus do.
for (const holder of document.querySelectorAll("[data-icon]")) holder.replaceWith(icon(holder.dataset.icon));
const COMMAND_KEY = /^Mac/.test(navigator.platform) ? "⌘" : "Ctrl+";
for (const cap of document.querySelectorAll("[data-key]")) cap.textContent = COMMAND_KEY + cap.dataset.key;

followColourScheme();

// Events and the window-level keys.
openDroppedFiles();
window.addEventListener("keydown", (event) => {
  if (dialogOpen) return;
  const command = event.metaKey || event.ctrlKey;
  if (command && event.key === "p") {
    event.preventDefault();
    event.stopPropagation();
    if (S.repo) palette("");
    else projectPicker().catch(() => {});
  } else if (command && event.key === "s") {
    event.preventDefault();
    event.stopPropagation();
    save();
  } else if (event.key === "Escape" && paletteEl.classList.contains("open")) {
    closePalette();
  }
}, true);

wireTopBar();
wirePalette();
renewLinkProvider();
openLinksInTabs();

// The request that opened the window, now that every handler is in place. It takes
// its turn before the requests that came after it. editorStart is the global of the
// page's first script (opening-request.js).
const opened = inTurn(async () => {
  try {
    const { request, asked } = await editorStart.opening;
    if (request) await routeRequest(request, asked);
    else await projectPicker().catch(() => {});
  } catch (error) {
    console.error("editor_take_request failed:", error);
  }
});
editorStart.handOn(handleRequest);
await opened;
