// Free TCP ports on 127.0.0.1.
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
