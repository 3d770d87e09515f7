// Another web host for a window to be kept away from: an HTTP server on 127.0.0.1,
// addressed as localhost so that its host differs from the board's, that answers every
// request with a small page and records it.
import http from "node:http";

export async function startOtherHost() {
  const requests = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => {
      requests.push({ method: req.method, path: req.url, host: req.headers.host ?? null,
        body: chunks.length ? Buffer.concat(chunks).toString("utf8") : null });
      const page = "<!doctype html><title>other host</title><p id=\"other\">other host</p>\n";
      res.writeHead(200, { "content-type": "text/html; charset=utf-8", "content-length": Buffer.byteLength(page) });
      res.end(page);
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://localhost:${port}`,
    // Every request the server was sent, in order.
    requests: () => requests.map((entry) => ({ ...entry })),
    stop: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}
