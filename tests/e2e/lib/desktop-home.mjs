// An empty desktop user for one application run: a temporary HOME with its own XDG
// folders, a Downloads folder named in user-dirs.dirs, and a recording URL opener
// registered as the default handler for web, mail and folder addresses, so the system
// opener never starts a real browser or file manager.
import fs from "node:fs";
import path from "node:path";

const OPENER_ID = "tessvane-test-opener.desktop";
const OPENED_TYPES = [
  "x-scheme-handler/http",
  "x-scheme-handler/https",
  "x-scheme-handler/mailto",
  "inode/directory",
];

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
    // The addresses handed to the system opener, in order.
    openedUrls: () => fs.readFileSync(openerLog, "utf8").split("\n").filter(Boolean),
    downloads: () => fs.readdirSync(downloadDir).sort(),
  };
}
