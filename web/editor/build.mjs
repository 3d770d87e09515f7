// Writes the editor page that the program embeds, its scripts inside (bundle.mjs).
//   node build.mjs OUT_FILE
import { mkdirSync, writeFileSync } from "node:fs";
import path from "node:path";
import { editorPage } from "./bundle.mjs";

const out = process.argv[2];
if (!out) {
  console.error("usage: node build.mjs OUT_FILE");
  process.exit(2);
}
try {
  const page = await editorPage();
  mkdirSync(path.dirname(path.resolve(out)), { recursive: true });
  writeFileSync(out, page);
} catch (error) {
  console.error("editor page: " + error.message);
  process.exit(1);
}
