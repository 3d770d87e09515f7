// Free TCP ports on 127.0.0.1.
import fs from "node:fs";
import net from "node:net";

// A port that was free a moment ago: the system picks it, and the probe lets it go at
// once for the caller to bind.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

function portIsFree(port) {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.once("error", () => resolve(false));
    server.listen(port, "127.0.0.1", () => server.close(() => resolve(true)));
  });
}

// The first port the system hands out on its own, for a connection's local end or a
// listener on port 0.
function ephemeralLow() {
  try {
    const low = Number(fs.readFileSync("/proc/sys/net/ipv4/ip_local_port_range", "utf8").trim().split(/\s+/)[0]);
    if (Number.isInteger(low) && low > 2048) return low;
  } catch {}
  return 32768;
}

/**
 * A free port for a server that starts later than its address is given out, such as a
 * service that is down when the application starts. It lies below the system's own
 * range, so no connection and no `freePort` can take it in the meantime; only another
 * such reservation could, one chance in thousands.
 */
export async function reservablePort() {
  const high = ephemeralLow() - 1;
  const low = Math.max(1025, high - 12_000);
  for (let attempt = 0; attempt < 50; attempt += 1) {
    const port = low + Math.floor(Math.random() * (high - low + 1));
    if (await portIsFree(port)) return port;
  }
  throw new Error(`no free port between ${low} and ${high}`);
}
