// The editor page's record of a file's byte-order mark and line ends, run against a
// buffer of lines that edits change as the editor's buffer does.
import { test } from "node:test";
import assert from "node:assert/strict";
import { diskForm, diskText, followEdits } from "../../web/editor/disk-form.js";

const range = (startLineNumber, startColumn, endLineNumber, endColumn) =>
  ({ startLineNumber, startColumn, endLineNumber, endColumn });

// The editor's view of a text: its lines without their ends and without the mark.
const linesOf = (text) => text.replace(/^\uFEFF/, "").split(/\r\n|\r|\n/);

// One change applied to the lines as the editor applies it.
function apply(lines, change) {
  const first = change.range.startLineNumber - 1;
  const last = change.range.endLineNumber - 1;
  const pieces = change.text.split(/\r\n|\r|\n/);
  pieces[0] = lines[first].slice(0, change.range.startColumn - 1) + pieces[0];
  pieces[pieces.length - 1] += lines[last].slice(change.range.endColumn - 1);
  return lines.slice(0, first).concat(pieces, lines.slice(last + 1));
}

// The text a save writes after CHANGES (one edit's, in the editor's order) on TEXT.
function savedAfter(text, changes) {
  const form = diskForm(text, 1);
  followEdits(form, changes);
  const lines = changes.reduce(apply, linesOf(text));
  assert.equal(form.ends.length, lines.length, "one end per line");
  return diskText(lines, form);
}

test("an unedited text is given back byte for byte", () => {
  const texts = ["", "\n", "\r", "\r\n\r\n", "\uFEFF", "\uFEFFone\ntwo\n", "one\r\ntwo\nthree\r\n", "one\rtwo\rthree\r",
    "one\r\ntwo\r\n", "one\ntwo", "\r\r\n\n\n\r", "a\u2028b\u0085c\n"];
  for (const text of texts) assert.equal(savedAfter(text, []), text, JSON.stringify(text));
});

test("an edit changes the lines it touches and keeps every other line's end", () => {
  const cases = [
    // Typed into a line: the line keeps its end.
    ["one\r\ntwo\nthree\r\n", [{ range: range(2, 4, 2, 4), text: "!" }], "one\r\ntwo!\nthree\r\n"],
    ["\uFEFFone\r\ntwo", [{ range: range(1, 1, 1, 1), text: "!" }], "\uFEFF!one\r\ntwo"],
    // A line break takes the end of the line it was typed into.
    ["one\r\ntwo\nthree\r\n", [{ range: range(2, 2, 2, 2), text: "\r\n" }], "one\r\nt\nwo\nthree\r\n"],
    ["one\rtwo\r", [{ range: range(1, 4, 1, 4), text: "\r\nnew" }], "one\rnew\rtwo\r"],
    // Typed into the last line, which has no end: the text's most common one.
    ["one\r\ntwo\nthree\r\nfour", [{ range: range(4, 5, 4, 5), text: "\nfive" }], "one\r\ntwo\nthree\r\nfour\r\nfive"],
    ["one", [{ range: range(1, 4, 1, 4), text: "\n" }], "one\n"],
    // Joined lines end as the last of them did.
    ["one\r\ntwo\nthree", [{ range: range(1, 4, 2, 1), text: "" }], "onetwo\nthree"],
    ["one\r\ntwo\nthree\r\nfour\n", [{ range: range(2, 1, 4, 1), text: "" }], "one\r\nfour\n"],
    // A paste over several lines: its breaks take the first line's end.
    ["ab\r\ncd\nef\r\ngh\n", [{ range: range(1, 2, 3, 2), text: "X\nY\nZ\nW" }], "aX\r\nY\r\nZ\r\nWf\r\ngh\n"],
    // Two cursors: the changes come last first, each in the text the one before left.
    ["a\r\nb\nc\r\n", [{ range: range(3, 2, 3, 2), text: "!" }, { range: range(1, 2, 1, 2), text: "\n" }],
      "a\r\n\r\nb\nc!\r\n"],
    // Everything replaced: the mark stays.
    ["\uFEFFone\r\ntwo\n", [{ range: range(1, 1, 3, 1), text: "new\n" }], "\uFEFFnew\r\n"],
    ["\uFEFFone\r\ntwo\n", [{ range: range(1, 1, 3, 1), text: "" }], "\uFEFF"],
  ];
  for (const [text, changes, saved] of cases) assert.equal(savedAfter(text, changes), saved, JSON.stringify([text, changes]));
});

test("a paste of many lines into a large text keeps the ends around it", () => {
  const lines = 200_000;
  const text = Array.from({ length: lines }, (_, i) => `line ${i}${i % 3 ? "\n" : "\r\n"}`).join("");
  const paste = "p\n".repeat(lines);
  const saved = savedAfter(text, [{ range: range(4, 7, 4, 7), text: paste }]);
  const start = text.indexOf("line 3\r\n");
  assert.equal(saved, text.slice(0, start) + "line 3" + "p\r\n".repeat(lines) + text.slice(start + "line 3".length));
});
