// The file's own bytes: its byte-order mark and line ends.
//
// The editor's buffer holds lines and one line end for all of them, without the
// byte-order mark. So that a save gives back every byte the user did not change, each
// buffer keeps the form of its text as it is on disk (`diskForm`), follows it through
// every edit (`followEdits`) and makes the text to write from it (`diskText`).
const BOM = "\uFEFF";
// A change that brings more lines than this makes a new list of ends: one call could
// not take them all as arguments.
const SPLICE_LIMIT = 10_000;

// The form of TEXT: whether it begins with a byte-order mark and the end of each of
// its lines ("\n", "\r\n", "\r", and "" for the last line), as the buffer splits
// them; `usual` is the most common end, for a line break typed into the last line.
// VERSION is the buffer's version that holds this text.
export function diskForm(text, version) {
  const ends = [];
  const counts = { "\n": 0, "\r\n": 0, "\r": 0 };
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code !== 10 && code !== 13) continue;
    const end = code === 10 ? "\n" : text.charCodeAt(i + 1) === 10 ? "\r\n" : "\r";
    i += end.length - 1;
    ends.push(end);
    counts[end] += 1;
  }
  ends.push("");
  const usual = Object.keys(counts).reduce((best, end) => (counts[end] > counts[best] ? end : best));
  return { bom: text.startsWith(BOM), ends, usual, savedVersion: version, savedEnds: ends.slice() };
}

function lineBreaks(text) {
  let breaks = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code === 10 || (code === 13 && text.charCodeAt(i + 1) !== 10)) breaks += 1;
  }
  return breaks;
}

// Keeps the line ends in step with the changes of one edit, each given in the text
// that the ones before it left. The lines a change touches give way to the lines it
// leaves: the last of these ends as the last touched line did, since what follows the
// change is that line's own text; each line break the change brings takes the end of
// the line it was typed into, or the usual end when that was the last line.
export function followEdits(form, changes) {
  for (const { range, text } of changes) {
    const first = range.startLineNumber - 1;
    const removed = range.endLineNumber - first;
    const breaks = lineBreaks(text);
    const added = new Array(breaks + 1).fill(form.ends[first] || form.usual);
    added[breaks] = form.ends[first + removed - 1];
    if (added.length <= SPLICE_LIMIT) form.ends.splice(first, removed, ...added);
    else form.ends = form.ends.slice(0, first).concat(added, form.ends.slice(first + removed));
  }
}

// The text to write: the byte-order mark the file began with, then each line of the
// buffer followed by its own end.
export function diskText(lines, form) {
  const parts = new Array(2 * lines.length + 1);
  parts[0] = form.bom ? BOM : "";
  for (let i = 0; i < lines.length; i += 1) {
    parts[2 * i + 1] = lines[i];
    parts[2 * i + 2] = form.ends[i];
  }
  return parts.join("");
}
