// Writes web/tessvane-icons.js: the board's icon names with their drawings, most of
// them Lucide's, the rest drawn here on the same grid. The output is committed, so
// building the program needs no node for it; run this again after changing the table
// or the pinned lucide-static version.
//   node generate.mjs OUT_FILE
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const lucideDir = path.join(here, "node_modules", "lucide-static");

// Board name → Lucide name, in the board's order; null marks a drawing of our own.
const icons = [
  ["chevron-up", "chevron-up"],
  ["chevron-down", "chevron-down"],
  ["chevron-left", "chevron-left"],
  ["chevron-right", "chevron-right"],
  ["close", "x"],
  ["more", "ellipsis"],
  ["plus", "plus"],
  ["check", "check"],
  ["share", "share"],
  ["new-tab", "app-window-plus"],
  ["download", "download"],
  ["tags", "tags"],
  ["task-new", "square-plus"],
  ["sparkles", "sparkles"],
  ["pencil", "pencil"],
  ["chat", "message-circle"],
  ["annotate", "pen-line"],
  ["move", "move"],
  ["note", "sticky-note"],
  ["connect", "plug"],
  ["section", "section"],
  ["tidy", "brush-cleaning"],
  ["push", "arrow-up-from-line"],
  ["menu", "menu"],
  ["panel-left", "panel-left"],
  ["home", "house"],
  ["text", "type"],
  ["target", "target"],
  ["sun", "sun"],
  ["moon", "moon"],
  ["copy", "copy"],
  ["swap", "arrow-left-right"],
  ["expand", "expand"],
  ["hash", "hash"],
  ["waypoints", "waypoints"],
  ["play", "play"],
  ["pause", "pause"],
  ["stop", "square"],
  ["redraw", "paintbrush"],
  ["arrange", "layers"],
  ["grid-2x2", "grid-2x2"],
  ["info", "info"],
  ["warning", "triangle-exclamation-point"],
  ["import", "import"],
  ["contrast", "contrast"],
  ["circle", "circle"],
  ["circle-dot", "circle-dot"],
  ["circle-dashed", "circle-dashed"],
  ["circle-x", "circle-x"],
  ["circle-alert", "circle-exclamation-point"],
  ["hand", "hand"],
  ["pilcrow", "pilcrow"],
  ["scissors", "scissors"],
  ["mail", "mail"],
  ["upload", "upload"],
  ["maximize", "maximize"],
  ["lock", "lock"],
  ["arrow-up-right", "arrow-up-right"],
  ["external", "external-link"],
  ["refresh", "refresh-cw"],
  ["restore", "minimize-2"],
  ["reopen", "rotate-ccw"],
  ["undo", "undo"],
  ["align-left", "align-start-vertical"],
  ["align-h-center", "align-center-vertical"],
  ["align-right", "align-end-vertical"],
  ["align-top", "align-start-horizontal"],
  ["align-v-center", "align-center-horizontal"],
  ["align-bottom", "align-end-horizontal"],
  ["distribute-h", "align-horizontal-distribute-center"],
  ["distribute-v", "align-vertical-distribute-center"],
  ["mockup", "layout-template"],
  ["checklist", "list-checks"],
  ["diagram", "workflow"],
  ["shape", "shapes"],
  ["cluster", "boxes"],
  ["doc", "file-text"],
  ["link-plain", "link-horizontal"],
  ["pointer", "pointer"],
  ["infinity", "infinity"],
  ["eye", "eye"],
  ["ruler", "ruler"],
  ["loader", "loader"],
  ["settings", "settings"],
  ["bookmark", "bookmark"],
  ["library", "library"],
  ["columns", "columns-2"],
  ["comment", "message-square"],
  ["file-down", "file-down"],
  ["paperclip", "paperclip"],
  ["commit", "git-commit-horizontal"],
  ["camera", "camera"],
  ["image-off", "image-off"],
  ["funnel", "funnel"],
  ["square-dot", "square-dot"],
  ["audio-lines", "audio-lines"],
  ["layout-tabs", "app-window"],
  ["chart", "chart-column"],
  ["arrow-right", "arrow-right"],
  ["grip", "grip"],
  ["history", "rotate-ccw-clock"],
  ["cursor", "mouse-pointer-2"],
  ["nested", "list-tree"],
  ["arrow-up", "arrow-up"],
  ["diff", "diff"],
  ["link", "link"],
  ["pin", "pin"],
  ["subtask", "list-indent-increase"],
  ["dock", null],
  ["float", "picture-in-picture-2"],
  ["panel-right", "panel-right"],
  ["sliders", "sliders-horizontal"],
  ["search", "search"],
  ["calendar", "calendar"],
  ["epic", "zap"],
  ["story", "book-open"],
  ["task", "square-check"],
  ["bug", "bug"],
  ["todo", null],
  ["spark", "sparkle"],
  ["flag", "flag"],
  ["star", "star"],
  ["board", "layout-dashboard"],
  ["card", "rectangle-horizontal"],
  ["session", "monitor"],
  ["project", "folder"],
  ["rocket", "rocket"],
  ["shield", "shield"],
  ["wrench", "wrench"],
  ["flask", "flask-conical"],
  ["route", "route"],
  ["lightbulb", "lightbulb"],
  ["mic", "mic"],
  // Lucide's "person" fills its head; the board's person is a line drawing.
  ["person", "user"],
  ["bolt", "bolt"],
  ["list", "list"],
  ["kanban", "kanban"],
  ["table", "table"],
  ["gantt", "chart-gantt"],
  ["backlog", "list-todo"],
  ["inbox", "inbox"],
  ["check-circle", "circle-check"],
  ["activity", "activity"],
  ["clock", "clock"],
  ["grid", "grid-3x3"],
  ["file", "file"],
  ["filter", "list-filter"],
  ["sort", "arrow-down-wide-narrow"],
];

// Drawings with no Lucide counterpart, in the same element form as Lucide's nodes.
const drawn = {
  // A window with a panel docked along its bottom edge and a thin grip on the panel.
  dock: [
    ["rect", { x: "3", y: "3", width: "18", height: "18", rx: "2" }],
    ["path", { d: "M3 15h18" }],
    ["path", { d: "M10 18h4", "stroke-width": "1" }],
  ],
  // A ring around a solid dot.
  todo: [
    ["circle", { cx: "12", cy: "12", r: "9" }],
    ["circle", { cx: "12", cy: "12", r: "3", fill: "currentColor", stroke: "none" }],
  ],
};

// The elements a drawing may use, each with its geometry in the order written out.
const geometry = {
  path: ["d"],
  circle: ["cx", "cy", "r"],
  rect: ["x", "y", "width", "height", "rx", "ry"],
  line: ["x1", "y1", "x2", "y2"],
  polyline: ["points"],
};
// Paint attributes are kept only where a drawing needs them; everything else
// inherits the outer svg element's.
const paint = ["fill", "stroke", "stroke-width"];
const paintedRows = new Set(["dock", "tags", "todo"]);

function escapeAttribute(value) {
  return value.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
}

function elementMarkup(name, [tag, attributes]) {
  const known = geometry[tag];
  if (!known) throw new Error(`${name}: element ${tag} is not one the icon set draws with`);
  for (const key of Object.keys(attributes))
    if (!known.includes(key) && !paint.includes(key))
      throw new Error(`${name}: attribute ${key} of ${tag} is not one the icon set uses`);
  const ordered = [...known, ...paint].filter((key) => key in attributes);
  return `<${tag}${ordered.map((key) => ` ${key}="${escapeAttribute(attributes[key])}"`).join("")} />`;
}

function main() {
  const out = process.argv[2];
  if (!out) {
    console.error("usage: node generate.mjs OUT_FILE");
    process.exit(2);
  }
  let nodes, version;
  try {
    nodes = JSON.parse(readFileSync(path.join(lucideDir, "icon-nodes.json"), "utf8"));
    version = JSON.parse(readFileSync(path.join(lucideDir, "package.json"), "utf8")).version;
  } catch (error) {
    console.error(`icons: lucide-static is not installed in ${path.join(here, "node_modules")}: run scripts/setup (${error.message})`);
    process.exit(1);
  }

  const lines = icons.map(([name, lucide]) => {
    const drawing = lucide === null ? drawn[name] : nodes[lucide];
    if (!drawing) throw new Error(`${name}: Lucide has no icon ${lucide}`);
    if (!paintedRows.has(name) && drawing.some(([, attributes]) => paint.some((key) => key in attributes)))
      throw new Error(`${name}: the drawing carries paint of its own`);
    const markup = drawing.map((element) => elementMarkup(name, element)).join("");
    return `    ${JSON.stringify(name)}: { viewBox: "0 0 24 24", stroke: "2", markup: ${JSON.stringify(markup)} },`;
  });

  const text = `// Generated by tools/icons/generate.mjs from lucide-static ${version}; do not edit by hand.
// Change the generator and run it again (npm run generate in tools/icons).
// Most drawings are Lucide's: ISC License, Copyright (c) 2026 Lucide Icons and Contributors;
// the icons Lucide derived from Feather: MIT License, Copyright (c) 2013-present Cole Bemis.
(function () {
  "use strict";
  var markup = {
${lines.join("\n")}
  };

  function escapeClass(text) {
    return text.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
  }

  // One inline svg element that takes the size and colour of the surrounding text,
  // or "" for a name that is not in the table.
  function html(name, cls) {
    if (!Object.prototype.hasOwnProperty.call(markup, name)) return "";
    var entry = markup[name];
    return '<svg class="' + (cls ? escapeClass(String(cls)) : "") + '" viewBox="' + entry.viewBox +
      '" width="1em" height="1em" fill="none" stroke="currentColor" stroke-width="' + entry.stroke +
      '" stroke-linecap="round" stroke-linejoin="round" aria-hidden="true">' + entry.markup + "</svg>";
  }

  globalThis.TS_ICONS = { markup: markup, html: html };
})();
`;
  writeFileSync(out, text);
}

main();
