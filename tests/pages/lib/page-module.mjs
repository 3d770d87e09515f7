// Top-level declarations of the editor page's module, for running them in node.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
const page = readFileSync(path.join(root, "web/editor.html"), "utf8");

// A top-level declaration of the page's module: from its first line to the line that
// closes it at the left margin.
function declaration(name) {
  const lines = page.split("\n");
  const start = lines.findIndex((line) => new RegExp(`^(?:async )?(?:function|const|let) ${name}\\b`).test(line));
  assert.ok(start >= 0, `${name} is declared in the page`);
  if (/;\s*$/.test(lines[start])) return lines[start];
  const end = lines.findIndex((line, i) => i > start && /^[}\]]/.test(line));
  return lines.slice(start, end + 1).join("\n");
}

/** Runs the declarations NAMES in a fresh global and returns it, holding EXPORTS. */
export function pageDeclarations(names, exports) {
  const context = vm.createContext({});
  const exported = exports.map((name) => `this.${name} = ${name};`).join("\n");
  vm.runInContext(names.map(declaration).join("\n") + "\n" + exported, context);
  return context;
}
