// The editor component of the editor page: Monaco in one module, with the few
// settings the page shares between its code and diff editors.
import "./environment.js";
import "monaco-editor/editor/editor.main.js";
import * as monaco from "monaco-editor/editor/editor.api.js";
import "./system-fonts.css";

export { monaco };

const shared = {
  fontSize: 12.5,
  // The system's monospace family: a family it lacks costs a font lookup per size and
  // weight before the first frame.
  fontFamily: "monospace",
  scrollBeyondLastLine: false,
  automaticLayout: true,
  smoothScrolling: true,
  padding: { top: 8, bottom: 8 },
};

export function createCodeEditor(element, options = {}) {
  return monaco.editor.create(element, { ...shared, ...options });
}

export function createDiffEditor(element, options = {}) {
  return monaco.editor.createDiffEditor(element, {
    ...shared,
    renderSideBySide: true,
    // Below 900 px Monaco would switch to the inline view on its own.
    useInlineViewWhenSpaceIsLimited: false,
    renderOverviewRuler: false,
    renderMarginRevertIcon: false,
    // The margin revert arrows stay unless the gutter menu goes too.
    renderGutterMenu: false,
    originalEditable: false,
    ...options,
  });
}

// The language of a file by its name: the first registered language that lists the
// name's extension or the whole name, ignoring case.
export function detectLanguage(fileName) {
  const segment = String(fileName).split("/").pop().toLowerCase();
  const dot = segment.lastIndexOf(".");
  const extension = dot < 0 ? "" : segment.slice(dot);
  const lower = (list) => (list || []).map((item) => item.toLowerCase());
  const found = monaco.languages.getLanguages().find(
    (language) =>
      (extension !== "" && lower(language.extensions).includes(extension)) ||
      lower(language.filenames).includes(segment),
  );
  return found ? found.id : "plaintext";
}
