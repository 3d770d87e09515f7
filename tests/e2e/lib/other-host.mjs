// Another web host for a window to be kept away from: an HTTP server that answers
// every request and records it. By default it listens on 127.0.0.1 and is addressed
// as localhost, so that its host differs from the board's; `address` puts it on
// another loopback address (127.0.0.2), addressed by that address.
//
// Paths with a meaning of their own: /sign-in answers 401 with a Basic challenge (and
// 200 once the credentials a user types in the tests come, someone:secret); /to?url=U redirects to U; /pixel.png, /script.js and
// /data answer an image, a script (which sets window.otherScript) and JSON anyone
// may read. Every other path answers a small page.
import http from "node:http";
import { waitFor } from "./wait.mjs";

const PIXEL = Buffer.from(
  "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==", "base64");

const TYPED_CREDENTIALS = `Basic ${Buffer.from("someone:secret").toString("base64")}`;

function answer(req, res) {
  const url = new URL(req.url, "http://other");
  const send = (status, type, body, headers = {}) => {
    const payload = Buffer.isBuffer(body) ? body : Buffer.from(body);
    res.writeHead(status, { "content-type": type, "content-length": payload.length, ...headers });
    res.end(payload);
  };
  if (url.pathname === "/sign-in" && req.headers.authorization !== TYPED_CREDENTIALS)
    return send(401, "text/plain", "sign in", { "www-authenticate": 'Basic realm="other host"' });
  if (url.pathname === "/to" && url.searchParams.get("url"))
    return send(302, "text/plain", "", { location: url.searchParams.get("url") });
  if (url.pathname === "/pixel.png") return send(200, "image/png", PIXEL);
  if (url.pathname === "/script.js") return send(200, "text/javascript", "window.otherScript = true;\n");
  if (url.pathname === "/data")
    return send(200, "application/json", '{"other":true}', { "access-control-allow-origin": "*" });
  return send(200, "text/html; charset=utf-8", "<!doctype html><title>other host</title><p id=\"other\">other host</p>\n");
}

export async function startOtherHost({ address = null } = {}) {
  const requests = [];
  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on("data", (chunk) => chunks.push(chunk));
    req.on("end", () => {
      requests.push({ method: req.method, path: req.url, host: req.headers.host ?? null,
        authorization: req.headers.authorization ?? null,
        body: chunks.length ? Buffer.concat(chunks).toString("utf8") : null });
      answer(req, res);
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, address ?? "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://${address ?? "localhost"}:${port}`,
    // Every request the server was sent, in order.
    requests: () => requests.map((entry) => ({ ...entry })),
    stop: () => new Promise((resolve) => {
      server.close(() => resolve());
      server.closeAllConnections();
    }),
  };
}

// Until a window's navigation filter is in place, a page's navigation to another host
// waits for it; only a window without the filter decides at the answer. A probe of a
// script's location change in the page of `driver` is repeated until `other` no longer
// hears it. Each probe reaches the opener of `app`.
export async function untilFilterInPlace(app, driver, other) {
  let probes = 0;
  await waitFor(async () => {
    const opened = app.openedUrls().length;
    const heard = other.requests().length;
    const to = `${other.url}/probe-${++probes}`;
    await driver.executeScript("location.href = arguments[0];", to);
    await waitFor(() => app.openedUrls().slice(opened).includes(to) || null, { what: "the probe at the opener" });
    return other.requests().length === heard;
  }, { what: "the navigation filter to be in place" });
}
