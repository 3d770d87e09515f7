// Files dropped onto the window open as if each were asked for by its path.
import { listen } from "./bridge.js";
import { handleRequest } from "./requests.js";

// The framework's event for files dropped onto this window, {paths: [...]}.
const FILE_DROP_EVENT = "tessvane://drag-drop";

export function openDroppedFiles() {
  listen(FILE_DROP_EVENT, (event) => {
    const paths = event.payload && event.payload.paths;
    if (!Array.isArray(paths)) return;
    for (const path of paths) handleRequest({ path });
  }).catch((error) => console.error("file-drop subscription failed:", error));
}
