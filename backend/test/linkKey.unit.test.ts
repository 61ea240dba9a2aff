// Link key format and the attempt limiter's windows, with an injected clock
// and injected randomness. No emulator needed.

import assert from "node:assert/strict";
import { describe, test } from "node:test";

import { isCutOff, recordFailure, type BucketState, type LimitPolicy } from "../functions/src/attemptLimiter";
import { LINK_KEY_TTL_MS, linkKeyDigest, newLinkKey, normalizeLinkKey } from "../functions/src/linkKey";

const NOW = new Date("2025-03-01T09:00:00.000Z");
const at = (ms: number) => new Date(NOW.getTime() + ms);

describe("link key", () => {
  test("encodes 80 random bits as four groups of Crockford base-32", () => {
    const cases: [number[], string][] = [
      [[0, 0, 0, 0, 0, 0, 0, 0, 0, 0], "0000-0000-0000-0000"],
      [[255, 255, 255, 255, 255, 255, 255, 255, 255, 255], "ZZZZ-ZZZZ-ZZZZ-ZZZZ"],
      // 00000 00001 00010 00011 … : consecutive 5-bit groups 0..15
      [[0x00, 0x44, 0x32, 0x14, 0xc7, 0x42, 0x54, 0xb6, 0x35, 0xcf], "0123-4567-89AB-CDEF"],
    ];
    for (const [bytes, expected] of cases) {
      const issued = newLinkKey("u1", NOW, (n) => {
        assert.equal(n, 10, "asks for exactly 80 bits");
        return Buffer.from(bytes);
      });
      assert.equal(issued.key, expected);
      assert.equal(issued.docId, linkKeyDigest(expected.replace(/-/g, "")));
    }
  });

  test("expires ten minutes after issue", () => {
    const issued = newLinkKey("u1", NOW);
    assert.deepEqual(issued.record, { uid: "u1", createdAt: NOW, expiresAt: at(LINK_KEY_TTL_MS) });
    assert.equal(LINK_KEY_TTL_MS, 10 * 60 * 1000);
  });

  test("fresh keys differ", () => {
    const a = newLinkKey("u1", NOW);
    const b = newLinkKey("u1", NOW);
    assert.notEqual(a.key, b.key);
    assert.notEqual(a.docId, b.docId);
  });

  test("typed keys are normalized; anything else is not a key", () => {
    const cases: [string, string | null][] = [
      ["7KQ2-M9XD-4HFA-0WZR", "7KQ2M9XD4HFA0WZR"],
      ["7kq2 m9xd 4hfa 0wzr", "7KQ2M9XD4HFA0WZR"],
      ["  7KQ2M9XD4HFA0WZR\n", "7KQ2M9XD4HFA0WZR"],
      ["7KQ2-M9XD-4HFA-OWZR", "7KQ2M9XD4HFA0WZR"], // O read as zero
      ["IL00-0000-0000-0000", "1100000000000000"], // I and L read as one
      ["7KQ2-M9XD-4HFA-0WZ", null], // too short
      ["7KQ2-M9XD-4HFA-0WZRX", null], // too long
      ["7KQ2-M9XD-4HFA-0WZU", null], // U is not in the alphabet
      ["7KQ2_M9XD_4HFA_0WZR", null],
      ["7KQ2/M9XD/4HFA/0WZR", null],
      ["", null],
    ];
    for (const [typed, expected] of cases) {
      assert.equal(normalizeLinkKey(typed), expected, JSON.stringify(typed));
    }
  });

  test("the digest depends on every character", () => {
    const base = "7KQ2M9XD4HFA0WZR";
    const digests = new Set([base, "8KQ2M9XD4HFA0WZR", "7KQ2M9XD4HFA0WZS"].map(linkKeyDigest));
    assert.equal(digests.size, 3);
    assert.match(linkKeyDigest(base), /^[0-9a-f]{64}$/);
  });
});

describe("attempt limiter", () => {
  const policy: LimitPolicy = { maxFailures: 3, windowMs: 60_000 };

  function failures(times: number[]): BucketState | undefined {
    let state: BucketState | undefined;
    for (const t of times) state = recordFailure(state, at(t), policy);
    return state;
  }

  test("counts failures within one window and cuts off at the limit", () => {
    const cases: { name: string; failuresAt: number[]; checkAt: number; cutOff: boolean; count?: number }[] = [
      { name: "no failures", failuresAt: [], checkAt: 0, cutOff: false },
      { name: "below the limit", failuresAt: [0, 1000], checkAt: 2000, cutOff: false, count: 2 },
      { name: "at the limit", failuresAt: [0, 1000, 2000], checkAt: 3000, cutOff: true, count: 3 },
      { name: "still cut off just before the window ends", failuresAt: [0, 1000, 2000], checkAt: 59_999, cutOff: true, count: 3 },
      { name: "window over", failuresAt: [0, 1000, 2000], checkAt: 60_000, cutOff: false, count: 3 },
      { name: "a failure after the window starts a new one", failuresAt: [0, 1000, 2000, 61_000], checkAt: 62_000, cutOff: false, count: 1 },
    ];
    for (const c of cases) {
      const state = failures(c.failuresAt);
      if (c.count !== undefined) assert.equal(state?.failures, c.count, c.name);
      assert.equal(isCutOff(state, at(c.checkAt), policy), c.cutOff, c.name);
    }
  });

  test("a new window starts at the failure and lasts the policy's length", () => {
    const state = recordFailure(undefined, NOW, policy);
    assert.deepEqual(state, { failures: 1, windowStart: NOW, expiresAt: at(60_000) });
    const next = recordFailure(state, at(30_000), policy);
    assert.deepEqual(next, { failures: 2, windowStart: NOW, expiresAt: at(60_000) }, "the window is fixed, not sliding");
  });
});
