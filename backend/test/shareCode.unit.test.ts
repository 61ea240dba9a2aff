// Share code format and typing forgiveness, with injected randomness. No
// emulator needed.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { isPlainUid, newShareCode, normalizeShareCode, shareCodeDigest } from "../functions/src/shareCode";

describe("share code", () => {
  test("encodes the first 60 of 64 random bits as LP- and three groups of Crockford base-32", () => {
    const cases: [number[], string][] = [
      [[0, 0, 0, 0, 0, 0, 0, 0], "LP-0000-0000-0000"],
      [[255, 255, 255, 255, 255, 255, 255, 255], "LP-ZZZZ-ZZZZ-ZZZZ"],
      // 00000 00001 00010 … : consecutive 5-bit groups 0..11, then 4 unused bits
      [[0x00, 0x44, 0x32, 0x14, 0xc7, 0x42, 0x54, 0xb0], "LP-0123-4567-89AB"],
    ];
    for (const [bytes, expected] of cases) {
      const made = newShareCode((n) => {
        assert.equal(n, 8);
        return Buffer.from(bytes);
      });
      assert.equal(made.code, expected);
      assert.equal(made.digest, shareCodeDigest(expected.slice(3).replace(/-/g, "")));
    }
    assert.notEqual(newShareCode().code, newShareCode().code);
  });

  test("typed forms normalise to the code; anything else is refused", () => {
    const code = "ABCD0FGH1JKM";
    const accepted = [
      "LP-ABCD-0FGH-1JKM",
      "  lp-abcd-0fgh-1jkm \n",
      "LP ABCD 0FGH 1JKM",
      "ABCD0FGH1JKM",
      "abcd-ofgh-ijkm", // O for 0, I for 1
      "LP-ABCD-0FGH-LJKM", // L for 1
      "ＬＰ－ＡＢＣＤ－０ＦＧＨ－１ＪＫＭ", // full-width
      "LP\u2010ABCD\u20100FGH\u20101JKM", // typographic hyphens
    ];
    for (const typed of accepted) assert.equal(normalizeShareCode(typed), code, JSON.stringify(typed));
    const refused = [
      "",
      "LP-",
      "LP-ABCD-0FGH-1JK", // 11 characters
      "LP-ABCD-0FGH-1JKMN", // 13 characters
      "LP-ABCD-0FGH-1JKU", // U is not in the alphabet
      "LP-ABCD-0FGH-1JK*",
      "LP-ÄBCD-0FGH-1JKM",
      "LP-ABCD-0FGH-1JK\u0000",
      "XY-ABCD-0FGH-1JKM",
      "../shareCodes/x",
    ];
    for (const typed of refused) assert.equal(normalizeShareCode(typed), null, JSON.stringify(typed));
  });

  test("plain account ids only", () => {
    for (const uid of ["alice", "Xy09_-", "a".repeat(128), "kQ3fV8pM2sT7wZ1yB4nC6dE9gH0j"]) assert.ok(isPlainUid(uid), uid);
    for (const uid of ["", "a/b", "..", ".", "__name__", "a".repeat(129), "ü", "a b", 7, null]) {
      assert.ok(!isPlainUid(uid), String(uid));
    }
  });
});
