// An empty desktop user for one application run: a temporary HOME with its own XDG
// folders, a Downloads folder named in user-dirs.dirs, and a recording URL opener
// registered as the default handler for web, mail and folder addresses, so the system
// opener never starts a real browser or file manager.
import fs from "node:fs";
import path from "node:path";
import { waitFor } from "./wait.mjs";

const OPENER_ID = "tessvane-test-opener.desktop";
const OPENED_TYPES = [
  "x-scheme-handler/http",
  "x-scheme-handler/https",
  "x-scheme-handler/mailto",
  "inode/directory",
];

// Whether a run of the recording opener at `opener` is still going. Each launch is a
// process of its own, and two of them may write in either order; a launch the caller
// made has its process by the time the launch call returns.
function openerRunning(opener) {
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (fs.readFileSync(`/proc/${entry}/cmdline`, "utf8").split("\0").includes(opener)) return true;
    } catch {
      // Gone meanwhile.
    }
  }
  return false;
}

export function makeDesktopHome(root) {
  const home = path.join(root, "home");
  const configHome = path.join(home, ".config");
  const dataHome = path.join(home, ".local", "share");
  const cacheHome = path.join(home, ".cache");
  const runtimeDir = path.join(root, "runtime");
  const downloadDir = path.join(home, "Downloads");
  const openerLog = path.join(root, "opened-urls.log");
  for (const dir of [configHome, dataHome, cacheHome, downloadDir, path.join(dataHome, "applications")])
    fs.mkdirSync(dir, { recursive: true });
  fs.mkdirSync(runtimeDir, { recursive: true, mode: 0o700 });
  fs.writeFileSync(openerLog, "");

  fs.writeFileSync(path.join(configHome, "user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');

  const opener = path.join(root, "record-opened-url");
  fs.writeFileSync(opener, `#!/bin/sh\nfor url in "$@"; do printf '%s\\n' "$url" >> '${openerLog}'; done\n`, { mode: 0o755 });
  fs.writeFileSync(path.join(dataHome, "applications", OPENER_ID), [
    "[Desktop Entry]",
    "Type=Application",
    "Name=Recording opener",
    `Exec=${opener} %u`,
    `MimeType=${OPENED_TYPES.join(";")};`,
    "NoDisplay=true",
    "",
  ].join("\n"));
  fs.writeFileSync(path.join(configHome, "mimeapps.list"), [
    "[Default Applications]",
    ...OPENED_TYPES.map((type) => `${type}=${OPENER_ID}`),
    "",
  ].join("\n"));

  // The addresses handed to the system opener, in the order they were written.
  const openedUrls = () => fs.readFileSync(openerLog, "utf8").split("\n").filter(Boolean);

  return {
    home,
    configHome,
    dataHome,
    cacheHome,
    runtimeDir,
    downloadDir,
    env: {
      HOME: home,
      XDG_CONFIG_HOME: configHome,
      XDG_DATA_HOME: dataHome,
      XDG_CACHE_HOME: cacheHome,
      XDG_RUNTIME_DIR: runtimeDir,
    },
    openedUrls,
    // The addresses once every run of the opener has ended: complete for the launches
    // made before the call, whatever order their records were written in.
    async settledOpenedUrls({ timeout = 10_000 } = {}) {
      await waitFor(() => !openerRunning(opener), { timeout, what: "the recording opener's runs to end" });
      return openedUrls();
    },
    downloads: () => fs.readdirSync(downloadDir).sort(),
  };
}
