// Drags a link or a text from a small window of its own onto a point of the screen
// with the pointer, as a user drops something from another application.
import path from "node:path";
import { fileURLToPath } from "node:url";
import { readLine, startProcess } from "./processes.mjs";
import { xdotool } from "./xdotool.mjs";

const SOURCE = path.join(path.dirname(fileURLToPath(import.meta.url)), "drag_source.py");
let drags = 0;

// The screen point `dx`, `dy` from the top left corner of the window titled exactly
// `title`.
export async function windowPoint(env, title, dx, dy) {
  const [id] = (await xdotool(env, "search", "--onlyvisible", "--name", `^${title}$`)).split("\n");
  const geometry = await xdotool(env, "getwindowgeometry", "--shell", id);
  const value = (name) => Number(new RegExp(`^${name}=(\\d+)$`, "m").exec(geometry)[1]);
  return { x: value("X") + dx, y: value("Y") + dy };
}

/** Drags `value` ("link" or "text", per `kind`) onto the screen point `to`. */
export async function dragOnto(env, { kind, value, to }) {
  const child = startProcess(`drag-source-${++drags}`, "/usr/bin/python3", ["-B", SOURCE, kind, value],
    { env: env.env, stdio: ["ignore", "pipe", "ignore"] });
  try {
    const ready = await readLine(child.stdout, 10_000, "the drag source to be on screen");
    const [, x, y] = ready.split(" ").map(Number);
    await xdotool(env, "mousemove", "--sync", String(x), String(y));
    await xdotool(env, "mousedown", "1");
    // Several steps, so that the drag starts and the target sees the pointer arrive.
    const steps = 8;
    for (let i = 1; i <= steps; i++) {
      await xdotool(env, "mousemove", "--sync", String(Math.round(x + ((to.x - x) * i) / steps)),
        String(Math.round(y + ((to.y - y) * i) / steps)));
    }
    await xdotool(env, "mousemove", "--sync", String(to.x + 1), String(to.y + 1));
    const ended = readLine(child.stdout, 10_000, "the drag to end");
    await xdotool(env, "mouseup", "1");
    await ended;
  } finally {
    await child.stop();
  }
}
