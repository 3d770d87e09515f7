// Runs in the framework's own script world of the top frame only: the one place
// that can reach the native message handler. It forwards the page's calls with the
// document's origin and hands the native answers back as JSON text.
//
// A message costs the native main loop time in proportion to its length before any
// handler can look at it, so the command and the origin go first, apart from the
// arguments: long arguments follow in parts only once the call is allowed, and a
// long answer comes back in parts that are asked for in turn.
(function () {
  "use strict";
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tessvane;
  if (!handler) return;

  const INVOKE_EVENT = "__tessvane_invoke";
  const ANSWER_EVENT = "__tessvane_answer";
  // UTF-16 code units of arguments in one message.
  const PART = 512 * 1024;
  const NAME_LIMIT = 1024;

  const origin = () => location.protocol + "//" + location.host;
  const errorText = (error) => JSON.stringify(String(error && error.message ? error.message : error));

  // Texts cross between the script worlds as they are, where an object would be
  // copied: the answer's JSON text travels as the event's data, its call in
  // `lastEventId`.
  function answer(id, ok, text) {
    document.dispatchEvent(new MessageEvent(ANSWER_EVENT, { data: text, lastEventId: JSON.stringify({ id, ok }) }));
  }

  // A reply is the answer's JSON text, {error} with a rejection's JSON text, or the
  // first part of a long answer: {part, next, rejected}.
  async function settle(reply) {
    if (typeof reply === "string") return { ok: true, text: reply };
    if (reply && typeof reply.error === "string") return { ok: false, text: reply.error };
    if (reply && typeof reply.part === "string") {
      const rejected = reply.rejected === true;
      let text = reply.part;
      let last = reply;
      while (typeof last.next === "number") {
        last = await handler.postMessage({ download: last.next });
        if (!last || typeof last.part !== "string") return settle(last);
        text += last.part;
      }
      return { ok: !rejected, text };
    }
    return { ok: false, text: JSON.stringify("no answer") };
  }

  // The end of the part that starts at `at`: never between the halves of a
  // surrogate pair, which would not survive on their own.
  function partEnd(text, at) {
    let end = Math.min(text.length, at + PART);
    if (end < text.length) {
      const unit = text.charCodeAt(end - 1);
      if (unit >= 0xd800 && unit <= 0xdbff) end -= 1;
    }
    return end;
  }

  // The native side takes the parts of a few calls' arguments at a time (as many as
  // it holds at once); the other calls wait their turn here, in order.
  const UPLOADS_AT_ONCE = 4;
  let uploading = 0;
  const waiting = [];
  function takeTurn() {
    if (uploading < UPLOADS_AT_ONCE) {
      uploading += 1;
      return Promise.resolve();
    }
    return new Promise((resolve) => waiting.push(resolve));
  }
  function endTurn() {
    const next = waiting.shift();
    if (next) next();
    else uploading -= 1;
  }

  // Sends the arguments in parts and gives back the reply to the last one, which is
  // the call's answer. The turn ends once the last part is posted: messages arrive
  // in order, so the native side has the upload whole before the next one starts.
  async function upload(call, body) {
    await takeTurn();
    let turnEnded = false;
    try {
      const start = await handler.postMessage({ ...call, length: body.length });
      if (!start || typeof start.upload !== "number") return start;
      for (let at = 0; ;) {
        const end = partEnd(body, at);
        const last = end === body.length;
        const reply = handler.postMessage({ upload: start.upload, body: body.slice(at, end), last });
        if (last) {
          endTurn();
          turnEnded = true;
          return await reply;
        }
        // Only the last part is answered with the call's answer; an earlier answer is an error.
        const early = await reply;
        if (early !== null) return early;
        at = end;
      }
    } finally {
      if (!turnEnded) endTurn();
    }
  }

  async function send(cmd, kind, body) {
    const call = { cmd, kind, origin: origin() };
    if (body.length <= PART) return settle(await handler.postMessage({ ...call, body }));
    return settle(await upload(call, body));
  }

  document.addEventListener(INVOKE_EVENT, (event) => {
    let header;
    try {
      header = JSON.parse(event.lastEventId);
    } catch (_) {
      return;
    }
    if (typeof header !== "object" || header === null || typeof header.id !== "number") return;
    const id = header.id;
    const cmd = String(header.cmd);
    if (cmd.length > NAME_LIMIT) {
      answer(id, false, JSON.stringify(`the command name is ${cmd.length} characters long, over the limit of ${NAME_LIMIT}`));
      return;
    }
    const kind = header.kind === "bytes" ? "bytes" : "json";
    const body = typeof event.data === "string" ? event.data : "{}";
    send(cmd, kind, body).then(({ ok, text }) => answer(id, ok, text), (error) => answer(id, false, errorText(error)));
  });
})();
