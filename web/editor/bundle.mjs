// The editor page as the program embeds it: web/editor.html with the scripts its tags
// name in web/editor/ put inside them. A classic script is taken as it is; the module
// is bundled with every module it imports into one, the editor component left to its
// own key. An import of "X.js?worker" gives the text of X.js bundled for a worker of
// its own. esbuild is the editor component's build tool, installed with it.
import { existsSync, readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { fileURLToPath } from "node:url";
import path from "node:path";

const web = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const codeedit = path.join(web, "codeedit");
const COMPONENT = "/codeedit-2.mjs";
const common = { absWorkingDir: web, bundle: true, write: false, charset: "utf8", logLevel: "silent" };

function loadEsbuild() {
  if (!existsSync(path.join(codeedit, "node_modules", "esbuild", "package.json")))
    throw new Error(`esbuild is not installed in ${path.join(codeedit, "node_modules")}: run scripts/setup`);
  return createRequire(path.join(codeedit, "package.json"))("esbuild");
}

async function bundled(file, options) {
  const result = await loadEsbuild().build({ ...common, ...options, entryPoints: [file] });
  return result.outputFiles[0].text;
}

/** The text of FILE (below web/) bundled for a worker. */
export function workerSource(file) {
  return bundled(path.join(web, file), { format: "iife" });
}

const workerImports = {
  name: "worker-source",
  setup(build) {
    // Named below web/, so that the page does not hold the folder it was built in.
    build.onResolve({ filter: /\?worker$/ }, (args) => ({
      path: path.relative(web, path.resolve(args.resolveDir, args.path.slice(0, -"?worker".length))),
      namespace: "worker-source",
    }));
    build.onLoad({ filter: /.*/, namespace: "worker-source" }, async (args) => ({
      contents: `export default ${JSON.stringify(await workerSource(args.path))};`,
      loader: "js",
    }));
  },
};

// The text of a script element's body may hold anything but the end of its element.
function scriptBody(text, name) {
  if (/<\/script/i.test(text)) throw new Error(`${name} holds "</script", which would end its element early`);
  return text;
}

/** The editor page with its scripts inside. */
export async function editorPage() {
  let page = readFileSync(path.join(web, "editor.html"), "utf8");
  const tags = [...page.matchAll(/<script( type="module")? src="(editor\/[^"]+)"><\/script>/g)];
  if (tags.filter((tag) => tag[1]).length !== 1) throw new Error("editor.html must name exactly one module of web/editor/");
  for (const [tag, module, name] of tags) {
    const file = path.join(web, name);
    if (!existsSync(file)) throw new Error(`${name} is named in editor.html but missing`);
    const body = module
      ? await bundled(file, { format: "esm", external: [COMPONENT], plugins: [workerImports] })
      : readFileSync(file, "utf8");
    page = page.replace(tag, () => `<script${module || ""}>\n${scriptBody(body, name)}</script>`);
  }
  return page;
}
