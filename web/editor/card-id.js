// Card ids are signed 64-bit integers, which the page's numbers (doubles) hold exactly
// only up to 2^53: the page keeps an id as its decimal text and never as a number.
const SMALLEST = -(2n ** 63n);
const LARGEST = 2n ** 63n - 1n;

// The id's decimal text (a minus sign only when negative, no leading zeros), or null
// when VALUE cannot name a card exactly. A text of digits with an optional sign and
// a BigInt are read whole; a number only when it is a safe integer, since a larger
// one has lost digits already.
export function cardIdText(value) {
  let id;
  if (typeof value === "bigint") id = value;
  else if (typeof value === "string" && /^[+-]?[0-9]+$/.test(value)) id = BigInt(value);
  else if (typeof value === "number" && Number.isSafeInteger(value)) id = BigInt(value);
  else return null;
  return id >= SMALLEST && id <= LARGEST ? id.toString() : null;
}
