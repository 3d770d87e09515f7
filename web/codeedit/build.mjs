// Bundles the editor component into OUT_DIR/codeedit-2.mjs and OUT_DIR/codeedit-2.css:
// one module with no chunks and no workers, fonts inlined.
//   node build.mjs OUT_DIR
import { existsSync } from "node:fs";
import { fileURLToPath } from "node:url";
import path from "node:path";

const here = path.dirname(fileURLToPath(import.meta.url));
const outDir = process.argv[2];
if (!outDir) {
  console.error("usage: node build.mjs OUT_DIR");
  process.exit(2);
}
for (const name of ["esbuild", "monaco-editor"]) {
  if (!existsSync(path.join(here, "node_modules", name, "package.json"))) {
    console.error(`codeedit: ${name} is not installed in ${path.join(here, "node_modules")}: run scripts/setup`);
    process.exit(1);
  }
}
const { build } = await import("esbuild");

// Monaco's TypeScript, CSS, HTML and JSON services and its language-server client
// work only inside web workers; without workers they would only fail, so they are
// replaced by empty modules. The Monarch grammars stay.
const workerOnly = /\/languages\/features\/[^/]+\/register\.js$|\/monaco-lsp-client\//;
const leaveOutWorkerServices = {
  name: "leave-out-worker-services",
  setup(b) {
    b.onLoad({ filter: workerOnly }, () => ({ contents: "", loader: "js" }));
  },
};

await build({
  absWorkingDir: here,
  entryPoints: { "codeedit-2": "src/codeedit.js" },
  outdir: path.resolve(outDir),
  outExtension: { ".js": ".mjs" },
  bundle: true,
  format: "esm",
  splitting: false,
  loader: { ".ttf": "dataurl" },
  minify: true,
  logLevel: "warning",
  plugins: [leaveOutWorkerServices],
});
