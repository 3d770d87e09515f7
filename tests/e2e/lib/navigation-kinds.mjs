// The ways a page can start a navigation of its window, as the end-to-end tests play
// them. Each kind is markup and a script for the window's top document (`html`,
// `script`), or for a frame of the board inside it (`frame`), given the address `to`
// it leads to; `#go` is what the user clicks, in the frame when there is one.
// `asks(to)` is the address the page asked for, when it is not `to` itself.
const quote = (text) => JSON.stringify(text);

// Leads the window to `to` whatever the window's rule; the tests give it an address of
// another host (refused) or a non-web one.
export const leavingKinds = [
  { slug: "svg-link", name: "a link drawn in SVG",
    html: (to) => `<svg width="160" height="40"><a href="${to}"><rect id="go" width="160" height="40" fill="#39f"/></a></svg>` },
  { slug: "mathml-href", name: "a MathML href",
    html: (to) => `<math><mtext id="go" href="${to}" style="font-size:28px">MathML link</mtext></math>` },
  { slug: "closed-shadow", name: "a link in a closed shadow root",
    html: () => `<div id="go" style="width:200px;height:40px"></div>`,
    script: (to) => `document.getElementById("go").attachShadow({ mode: "closed" }).innerHTML =
      '<a href=' + ${quote(quote(to))} + ' style="display:block;width:200px;height:40px;background:#39f">shadow link</a>';` },
  { slug: "detached-anchor", name: "a detached anchor a handler clicks",
    html: () => `<button id="go" type="button">go</button>`,
    script: (to) => `document.getElementById("go").addEventListener("click", () => {
      const a = document.createElement("a"); a.href = ${quote(to)}; a.click(); });` },
  { slug: "own-name", name: "a link targeting the window's own name",
    html: (to) => `<a id="go" target="this-window" href="${to}">go</a>`,
    script: () => `window.name = "this-window";` },
  { slug: "href-listener", name: "a link whose href a click listener rewrites",
    html: () => `<a id="go" href="#before">go</a>`,
    script: (to) => `document.getElementById("go").addEventListener("click", (e) => { e.currentTarget.href = ${quote(to)}; });` },
  { slug: "href-onclick", name: "a link whose onclick attribute rewrites its href",
    html: (to) => `<a id="go" href="#before" onclick="this.href='${to}'">go</a>` },
  { slug: "action-listener", name: "a form whose action a submit listener changes",
    html: () => `<form id="form" method="post" action="#before"><input name="note" value="from the page"><button id="go">send</button></form>`,
    script: (to) => `document.getElementById("form").addEventListener("submit", (e) => { e.target.action = ${quote(to)}; });` },
  ...["location.href = to", "location.assign(to)", "location.replace(to)", 'window.open(to, "_self")'].map((call, i) => ({
    slug: `script-${i}`, name: call,
    html: () => `<button id="go" type="button">go</button>`,
    script: (to) => `document.getElementById("go").addEventListener("click", () => { const to = ${quote(to)}; ${call}; });` })),
  { slug: "javascript-url", name: "a javascript: URL",
    html: (to) => `<a id="go" href="javascript:location.href='${to}'">go</a>` },
  { slug: "meta-refresh", name: "a meta refresh",
    html: () => `<button id="go" type="button">go</button>`,
    script: (to) => `document.getElementById("go").addEventListener("click", () => {
      const meta = document.createElement("meta"); meta.httpEquiv = "refresh"; meta.content = "0;url=" + ${quote(to)};
      document.head.append(meta); });` },
  { slug: "frame-top-link", name: "a target=_top link inside a frame",
    frame: (to) => `<a id="go" target="_top" href="${to}">go</a>` },
  { slug: "frame-top-form", name: "a target=_top form inside a frame",
    frame: (to) => `<form target="_top" method="post" action="${to}"><button id="go">send</button></form>` },
  { slug: "frame-top-location", name: "top.location set by a frame",
    frame: (to) => `<button id="go" type="button" onclick="top.location.href = '${to}'">go</button>` },
];

// The page of one kind for a board: its top document, and the frame's when it has one.
export function kindPages(kind, to, { framePath, sentinel }) {
  const top = `<!doctype html><html><head><meta charset="utf-8"><title>${kind.slug}</title></head><body>
${kind.html ? kind.html(to) : ""}
<p><a id="sentinel" href="${sentinel}">sentinel</a></p>
${kind.frame ? `<iframe id="case-frame" src="${framePath}" width="300" height="80"></iframe>` : ""}
${kind.script ? `<script>${kind.script(to)}</script>` : ""}
</body></html>
`;
  const frame = kind.frame
    ? `<!doctype html><html><head><meta charset="utf-8"><title>frame</title></head><body>${kind.frame(to)}</body></html>\n`
    : null;
  return { top, frame };
}

// Puts a kind's controls into the page the driver shows (the editor page), in a box
// over everything else, and resolves once its frame has loaded.
export const PLACE_KIND = `
  const [html, script, frameSrc, sentinel] = arguments;
  document.getElementById("case")?.remove();
  const box = document.createElement("div");
  box.id = "case";
  box.style.cssText = "position:fixed;left:0;top:0;z-index:99999;background:#fff;padding:8px";
  box.innerHTML = html + '<p><a id="sentinel" href="' + sentinel + '">sentinel</a></p>';
  document.body.append(box);
  if (script) new Function(script)();
  if (!frameSrc) return true;
  const frame = document.createElement("iframe");
  frame.id = "case-frame";
  frame.width = 300;
  frame.height = 80;
  const loaded = new Promise((resolve) => frame.addEventListener("load", () => resolve(true), { once: true }));
  frame.src = frameSrc;
  box.append(frame);
  return loaded;`;
