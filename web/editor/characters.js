// The length of a text in characters (code points), not UTF-16 units.
const SURROGATE_PAIR = /[\ud800-\udbff][\udc00-\udfff]/g;
export function characters(text) {
  const pairs = text.match(SURROGATE_PAIR);
  return pairs ? text.length - pairs.length : text.length;
}
