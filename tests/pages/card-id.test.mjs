// Card ids on the editor page: kept as the exact decimal text of a signed 64-bit
// integer, whatever form they came in, and refused when they cannot be exact.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cardIdText } from "../../web/editor/card-id.js";

test("a card id becomes its exact digits, or nothing when it cannot name a card exactly", () => {
  const cases = [
    ["7", "7"],
    [7, "7"],
    ["9007199254740993", "9007199254740993"],
    ["1234567890123456789", "1234567890123456789"],
    ["9223372036854775807", "9223372036854775807"],
    ["-9223372036854775808", "-9223372036854775808"],
    [9007199254740993n, "9007199254740993"],
    ["+007", "7"],
    ["-0", "0"],
    [-5, "-5"],
    [Number.MAX_SAFE_INTEGER, "9007199254740991"],
    // A number past 2^53 has lost its last digits before the page sees it.
    [9007199254740992, null],
    [1234567890123456800, null],
    [12.5, null],
    [NaN, null],
    ["9223372036854775808", null],
    ["-9223372036854775809", null],
    ["", null],
    ["1e3", null],
    [" 12", null],
    ["0x1f", null],
    [null, null],
    [true, null],
    [{}, null],
  ];
  for (const [value, text] of cases) assert.equal(cardIdText(value), text, `${typeof value} ${String(value)}`);
});
