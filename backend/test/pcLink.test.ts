// The PC link callables on the Functions emulator: issuePcLinkKey,
// linkPcWithKey and revokeDevice, their happy paths and every refusal.

import assert from "node:assert/strict";
import { after, beforeEach, describe, test } from "node:test";

import { Timestamp } from "firebase-admin/firestore";

import { ACCOUNT_POLICY, ADDRESS_POLICY, ATTEMPTS_COLLECTION, bucketId, ISSUE_POLICY } from "../functions/src/attemptLimiter";
import { LINK_KEYS_COLLECTION, linkKeyDigest, newLinkKey, normalizeLinkKey } from "../functions/src/linkKey";
import {
  HTTP_STATUS,
  adminAuth,
  adminDb,
  call,
  closeAdmin,
  signInWithCustomToken,
  signUpAnonymous,
  signUpUser,
  wipe,
  type CallResult,
  type Session,
} from "./emulators";

const DEVICE = "3f2a1c9e-7b4d-4e8a-9c1f-0a2b3c4d5e6f";
const OTHER_DEVICE = "9b8a7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d";
const KEY_FORM = /^[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){3}$/;

function assertError(res: CallResult, status: string, message?: RegExp): void {
  assert.equal(res.body?.error?.status, status, `expected ${status}, got ${res.status} ${JSON.stringify(res.body)}`);
  assert.equal(res.status, HTTP_STATUS[status]);
  if (message) assert.match(res.body.error.message, message);
}

function linkPayload(secret: string, extra: Record<string, unknown> = {}): Record<string, unknown> {
  return { secret, deviceId: DEVICE, platform: "windows", appVersion: "desktop", ...extra };
}

async function issueKey(owner: Session): Promise<string> {
  const res = await call("issuePcLinkKey", {}, owner.idToken);
  assert.equal(res.status, 200, JSON.stringify(res.body));
  return res.body.result.key as string;
}

async function keyDoc(key: string) {
  return adminDb().collection(LINK_KEYS_COLLECTION).doc(linkKeyDigest(normalizeLinkKey(key)!)).get();
}

async function deviceIds(uid: string): Promise<string[]> {
  return (await adminDb().collection(`users/${uid}/devices`).get()).docs.map((d) => d.id);
}

/** Failure counters of link redemptions (address and account buckets). */
async function attemptBuckets(): Promise<Map<string, number>> {
  const snap = await adminDb().collection(ATTEMPTS_COLLECTION).get();
  return new Map(
    snap.docs.filter((d) => !d.id.startsWith("issue-")).map((d) => [d.id, d.get("failures") as number]),
  );
}

/** A different well-formed key that was never issued, with the same or another prefix. */
function wrongKey(like: string, samePrefix: boolean, n: number): string {
  const norm = normalizeLinkKey(like)!;
  const tail = n.toString(32).toUpperCase().replace(/[ILOU]/g, "Z").padStart(4, "0");
  const candidate = samePrefix ? norm.slice(0, 12) + tail : tail + norm.slice(4);
  return candidate === norm ? wrongKey(like, samePrefix, n + 1) : candidate;
}

beforeEach(wipe);
after(closeAdmin);

describe("issuePcLinkKey", () => {
  test("issues a readable one-time key stored only as a digest", async () => {
    const owner = await signUpUser();
    const before = Date.now();
    const res = await call("issuePcLinkKey", {}, owner.idToken);
    const afterCall = Date.now();
    assert.equal(res.status, 200, JSON.stringify(res.body));
    const { key, expiresAt } = res.body.result;
    assert.match(key, KEY_FORM);
    const expiry = Date.parse(expiresAt);
    assert.ok(expiry >= before + 10 * 60_000 - 1000 && expiry <= afterCall + 10 * 60_000 + 1000, expiresAt);

    const docs = (await adminDb().collection(LINK_KEYS_COLLECTION).get()).docs;
    assert.equal(docs.length, 1);
    assert.equal(docs[0]!.id, linkKeyDigest(normalizeLinkKey(key)!));
    assert.equal(docs[0]!.get("uid"), owner.uid);
    const stored = JSON.stringify(docs[0]!.data());
    assert.ok(!stored.includes(key) && !stored.includes(normalizeLinkKey(key)!), "the key itself is not stored");

    const second = await issueKey(owner);
    assert.notEqual(second, key);
  });

  const refusals: { name: string; session: "none" | "anonymous" | "user"; data: unknown; status: string }[] = [
    { name: "signed out", session: "none", data: {}, status: "UNAUTHENTICATED" },
    { name: "guest (anonymous) account", session: "anonymous", data: {}, status: "PERMISSION_DENIED" },
    { name: "unknown field", session: "user", data: { uid: "someone-else" }, status: "INVALID_ARGUMENT" },
    { name: "payload not an object", session: "user", data: "give me a key", status: "INVALID_ARGUMENT" },
    { name: "payload an array", session: "user", data: [], status: "INVALID_ARGUMENT" },
  ];
  for (const c of refusals) {
    test(`refuses: ${c.name}`, async () => {
      const session = c.session === "user" ? await signUpUser() : c.session === "anonymous" ? await signUpAnonymous() : undefined;
      assertError(await call("issuePcLinkKey", c.data, session?.idToken), c.status);
      assert.equal((await adminDb().collection(LINK_KEYS_COLLECTION).get()).size, 0);
    });
  }

  test("limits how many keys one account issues per window", async () => {
    const owner = await signUpUser();
    for (let i = 0; i < ISSUE_POLICY.maxFailures; i++) await issueKey(owner);
    assertError(await call("issuePcLinkKey", {}, owner.idToken), "RESOURCE_EXHAUSTED");
    assert.equal((await adminDb().collection(LINK_KEYS_COLLECTION).get()).size, ISSUE_POLICY.maxFailures);
    // Another account is not affected.
    await issueKey(await signUpUser());
    // Once the window has passed (stored end moved into the past) the account may issue again.
    await adminDb().collection(ATTEMPTS_COLLECTION).doc(bucketId("issue", owner.uid)).update({
      expiresAt: Timestamp.fromMillis(Date.now() - 1000),
    });
    await issueKey(owner);
  });
});

describe("linkPcWithKey", () => {
  test("redeems a key: device registered, custom token signs in as the key's account", async () => {
    const owner = await signUpUser();
    const key = await issueKey(owner);
    // Typed sloppily: lower case, no hyphens, spaces around.
    const typed = `  ${key.replace(/-/g, "").toLowerCase()} `;
    const res = await call("linkPcWithKey", linkPayload(typed, { nickname: "  Study PC  " }));
    assert.equal(res.status, 200, JSON.stringify(res.body));
    const pc = await signInWithCustomToken(res.body.result.customToken);
    assert.equal(pc.uid, owner.uid);

    const device = await adminDb().doc(`users/${owner.uid}/devices/${DEVICE}`).get();
    assert.deepEqual(
      { platform: device.get("platform"), appVersion: device.get("appVersion"), nickname: device.get("nickname") },
      { platform: "windows", appVersion: "desktop", nickname: "Study PC" },
    );
    assert.ok(device.get("linkedAt") instanceof Timestamp);
    assert.ok((await keyDoc(key)).get("usedAt") instanceof Timestamp);

    // The linked PC is a real account: it may in turn issue a key for another PC.
    assert.match(await issueKey(pc), KEY_FORM);
  });

  test("a device linked without a nickname has none", async () => {
    const owner = await signUpUser();
    for (const [i, nickname] of [undefined, "   "].entries()) {
      const key = await issueKey(owner);
      const deviceId = i === 0 ? DEVICE : OTHER_DEVICE;
      const res = await call("linkPcWithKey", { ...linkPayload(key, { deviceId }), ...(nickname === undefined ? {} : { nickname }) });
      assert.equal(res.status, 200, JSON.stringify(res.body));
      assert.equal((await adminDb().doc(`users/${owner.uid}/devices/${deviceId}`).get()).get("nickname"), null);
    }
  });

  test("refuses a key that was already used, without registering another device", async () => {
    const owner = await signUpUser();
    const key = await issueKey(owner);
    assert.equal((await call("linkPcWithKey", linkPayload(key))).status, 200);
    assertError(await call("linkPcWithKey", linkPayload(key, { deviceId: OTHER_DEVICE })), "FAILED_PRECONDITION", /already been used/);
    assert.deepEqual(await deviceIds(owner.uid), [DEVICE]);
  });

  test("refuses an expired key and leaves it unused", async () => {
    const owner = await signUpUser();
    // Issued eleven minutes ago: its stored expiry is a minute in the past.
    const stale = newLinkKey(owner.uid, new Date(Date.now() - 11 * 60_000));
    await adminDb().collection(LINK_KEYS_COLLECTION).doc(stale.docId).create(stale.record);
    assertError(await call("linkPcWithKey", linkPayload(stale.key)), "FAILED_PRECONDITION", /expired/);
    assert.deepEqual(await deviceIds(owner.uid), []);
    assert.equal((await keyDoc(stale.key)).get("usedAt"), undefined);
  });

  test("refuses a key that was never issued", async () => {
    const owner = await signUpUser();
    const key = await issueKey(owner);
    assertError(await call("linkPcWithKey", linkPayload(wrongKey(key, false, 1))), "NOT_FOUND");
    assert.deepEqual(await deviceIds(owner.uid), []);
  });

  test("refuses a key whose account was deleted", async () => {
    const orphan = newLinkKey("no-such-account", new Date());
    await adminDb().collection(LINK_KEYS_COLLECTION).doc(orphan.docId).create(orphan.record);
    assertError(await call("linkPcWithKey", linkPayload(orphan.key)), "FAILED_PRECONDITION", /no longer exists/);
    assert.deepEqual(await deviceIds("no-such-account"), []);
  });

  test("refuses a key whose account was disabled, leaving the key unused", async () => {
    const owner = await signUpUser();
    const key = await issueKey(owner);
    await adminAuth().updateUser(owner.uid, { disabled: true });
    assertError(await call("linkPcWithKey", linkPayload(key)), "PERMISSION_DENIED", /disabled/);
    assert.deepEqual(await deviceIds(owner.uid), []);
    assert.equal((await keyDoc(key)).get("usedAt"), undefined);
  });

  describe("bad input is refused and changes nothing", () => {
    const long = (n: number) => "x".repeat(n);
    const cases: { name: string; payload: (key: string) => unknown }[] = [
      { name: "payload missing", payload: () => null },
      { name: "payload an array", payload: (k) => [k] },
      { name: "payload a string", payload: (k) => k },
      { name: "unknown field", payload: (k) => linkPayload(k, { uid: "attacker" }) },
      { name: "secret missing", payload: (k) => ({ ...linkPayload(k), secret: undefined }) },
      { name: "secret a number", payload: () => linkPayload(123456 as unknown as string) },
      { name: "secret too short", payload: (k) => linkPayload(k.slice(0, 10)) },
      { name: "secret with a character outside the alphabet", payload: (k) => linkPayload("U" + k.slice(1)) },
      { name: "secret oversized", payload: (k) => linkPayload(k + " ".repeat(60)) },
      { name: "deviceId missing", payload: (k) => ({ ...linkPayload(k), deviceId: undefined }) },
      { name: "deviceId a number", payload: (k) => linkPayload(k, { deviceId: 42 }) },
      { name: "deviceId with a slash", payload: (k) => linkPayload(k, { deviceId: "abc/../../pcLinkKeys/x" }) },
      { name: "deviceId reaching up", payload: (k) => linkPayload(k, { deviceId: ".." }) },
      { name: "deviceId reserved form", payload: (k) => linkPayload(k, { deviceId: "__name__" }) },
      { name: "deviceId upper case", payload: (k) => linkPayload(k, { deviceId: DEVICE.toUpperCase() }) },
      { name: "deviceId oversized", payload: (k) => linkPayload(k, { deviceId: DEVICE + "-" + long(2000) }) },
      { name: "platform missing", payload: (k) => ({ ...linkPayload(k), platform: undefined }) },
      { name: "platform a boolean", payload: (k) => linkPayload(k, { platform: true }) },
      { name: "platform oversized", payload: (k) => linkPayload(k, { platform: long(33) }) },
      { name: "platform with spaces", payload: (k) => linkPayload(k, { platform: "win dows" }) },
      { name: "appVersion an object", payload: (k) => linkPayload(k, { appVersion: { v: 1 } }) },
      { name: "appVersion empty", payload: (k) => linkPayload(k, { appVersion: "" }) },
      { name: "appVersion oversized", payload: (k) => linkPayload(k, { appVersion: long(65) }) },
      { name: "nickname a number", payload: (k) => linkPayload(k, { nickname: 7 }) },
      { name: "nickname oversized", payload: (k) => linkPayload(k, { nickname: long(65) }) },
      { name: "nickname with a control character", payload: (k) => linkPayload(k, { nickname: "PC\u0000one" }) },
    ];

    test("each case answers INVALID_ARGUMENT; the key still works afterwards", async () => {
      const owner = await signUpUser();
      const key = await issueKey(owner);
      for (const c of cases) {
        const res = await call("linkPcWithKey", c.payload(key));
        assert.equal(res.body?.error?.status, "INVALID_ARGUMENT", `${c.name}: ${res.status} ${JSON.stringify(res.body)}`);
        assert.equal(res.status, 400, c.name);
        assert.doesNotMatch(res.body.error.message, new RegExp(normalizeLinkKey(key)!.slice(0, 8), "i"), `${c.name}: echoes the key`);
      }
      assert.deepEqual(await deviceIds(owner.uid), []);
      assert.equal((await keyDoc(key)).get("usedAt"), undefined);
      assert.equal((await attemptBuckets()).size, 0, "malformed input is not counted as a guess");
      assert.equal((await call("linkPcWithKey", linkPayload(key))).status, 200);
    });
  });

  describe("guessing is cut off", () => {
    async function failOnce(key: string, samePrefix: boolean, n: number): Promise<void> {
      assertError(await call("linkPcWithKey", linkPayload(wrongKey(key, samePrefix, n))), "NOT_FOUND");
    }

    test("per caller address: after the allowed failures even a valid key is refused until the window passes", async () => {
      const owner = await signUpUser();
      const key = await issueKey(owner);
      for (let i = 0; i < ADDRESS_POLICY.maxFailures; i++) await failOnce(key, false, i + 1);
      assertError(await call("linkPcWithKey", linkPayload(key)), "RESOURCE_EXHAUSTED");
      assertError(await call("linkPcWithKey", linkPayload(wrongKey(key, false, 99))), "RESOURCE_EXHAUSTED");
      assert.deepEqual(await deviceIds(owner.uid), []);
      assert.equal((await keyDoc(key)).get("usedAt"), undefined);

      // Refused attempts are not counted on top, and nothing but digests is stored.
      const buckets = await attemptBuckets();
      const address = [...buckets].filter(([id]) => id.startsWith("address-"));
      assert.equal(address.length, 1);
      assert.equal(address[0]![1], ADDRESS_POLICY.maxFailures);

      // Move the stored window end into the past: the valid key works again.
      await adminDb().collection(ATTEMPTS_COLLECTION).doc(address[0]![0]).update({
        expiresAt: Timestamp.fromMillis(Date.now() - 1000),
      });
      assert.equal((await call("linkPcWithKey", linkPayload(key))).status, 200);
    });

    /** As if the failures so far had come from other addresses. */
    async function forgetAddresses(): Promise<void> {
      const snap = await adminDb().collection(ATTEMPTS_COLLECTION).get();
      await Promise.all(snap.docs.filter((d) => d.id.startsWith("address-")).map((d) => d.ref.delete()));
    }

    test("a stranger's wrong guesses sharing a live key's first characters never lock that key out", async () => {
      const owner = await signUpUser();
      const key = await issueKey(owner);
      // Twice the limit, from callers that each stay under their own.
      for (let i = 0; i < 2 * ADDRESS_POLICY.maxFailures; i++) {
        if (i % (ADDRESS_POLICY.maxFailures - 1) === 0) await forgetAddresses();
        await failOnce(key, true, i + 1);
      }
      await forgetAddresses();
      const res = await call("linkPcWithKey", linkPayload(key));
      assert.equal(res.status, 200, JSON.stringify(res.body));
      assert.deepEqual(await deviceIds(owner.uid), [DEVICE]);
    });

    test("forged X-Forwarded-For headers do not make a caller a new address", async () => {
      const owner = await signUpUser();
      const key = await issueKey(owner);
      for (let i = 0; i < ADDRESS_POLICY.maxFailures; i++) {
        // Each attempt claims another origin, at the start and at the end of the chain.
        const forged = { "X-Forwarded-For": `10.0.${i}.1, 203.0.113.${i}` };
        assertError(await call("linkPcWithKey", linkPayload(wrongKey(key, false, i + 1)), undefined, forged), "NOT_FOUND");
      }
      for (const forged of ["198.51.100.7", "198.51.100.7, 192.0.2.99", ""]) {
        const headers: Record<string, string> = forged ? { "X-Forwarded-For": forged } : {};
        assertError(await call("linkPcWithKey", linkPayload(key), undefined, headers), "RESOURCE_EXHAUSTED");
      }
      const address = [...(await attemptBuckets())].filter(([id]) => id.startsWith("address-"));
      assert.deepEqual(address.map(([, failures]) => failures), [ADDRESS_POLICY.maxFailures]);
      assert.deepEqual(await deviceIds(owner.uid), []);
    });

    test("a signed-in caller's failures count against its account, whatever its address", async () => {
      const owner = await signUpUser();
      const key = await issueKey(owner);
      const guesser = await signUpAnonymous();
      for (let i = 0; i < ACCOUNT_POLICY.maxFailures; i++) {
        await forgetAddresses();
        assertError(await call("linkPcWithKey", linkPayload(wrongKey(key, false, i + 1)), guesser.idToken), "NOT_FOUND");
      }
      await forgetAddresses();
      assertError(await call("linkPcWithKey", linkPayload(key), guesser.idToken), "RESOURCE_EXHAUSTED");
      const buckets = await attemptBuckets();
      assert.equal(buckets.get(bucketId("account", guesser.uid)), ACCOUNT_POLICY.maxFailures);
      assert.ok(![...buckets.keys()].some((id) => id.startsWith("prefix-")), "nothing is counted per key");
      // The same address without that account is not cut off.
      const res = await call("linkPcWithKey", linkPayload(key));
      assert.equal(res.status, 200, JSON.stringify(res.body));
    });
  });
});

describe("revokeDevice", () => {
  async function linked(): Promise<Session> {
    const owner = await signUpUser();
    const res = await call("linkPcWithKey", linkPayload(await issueKey(owner)));
    assert.equal(res.status, 200, JSON.stringify(res.body));
    return owner;
  }

  test("removes the caller's device document; a second call finds nothing", async () => {
    const owner = await linked();
    const pc = await signInWithCustomToken((await call("linkPcWithKey", linkPayload(await issueKey(owner), { deviceId: OTHER_DEVICE }))).body.result.customToken);
    // The PC itself signs out through revokeDevice with its own token.
    const first = await call("revokeDevice", { deviceId: OTHER_DEVICE }, pc.idToken);
    assert.deepEqual(first.body, { result: { removed: true } });
    assert.deepEqual(await deviceIds(owner.uid), [DEVICE]);
    const again = await call("revokeDevice", { deviceId: OTHER_DEVICE }, owner.idToken);
    assert.deepEqual(again.body, { result: { removed: false } });
  });

  test("another user cannot remove someone's device", async () => {
    const owner = await linked();
    const other = await signUpUser();
    const res = await call("revokeDevice", { deviceId: DEVICE }, other.idToken);
    assert.deepEqual(res.body, { result: { removed: false } });
    assert.deepEqual(await deviceIds(owner.uid), [DEVICE]);
  });

  const refusals: { name: string; signedIn: boolean; data: unknown; status: string }[] = [
    { name: "signed out", signedIn: false, data: { deviceId: DEVICE }, status: "UNAUTHENTICATED" },
    { name: "deviceId missing", signedIn: true, data: {}, status: "INVALID_ARGUMENT" },
    { name: "deviceId a number", signedIn: true, data: { deviceId: 1 }, status: "INVALID_ARGUMENT" },
    { name: "deviceId with path characters", signedIn: true, data: { deviceId: `${DEVICE}/../..` }, status: "INVALID_ARGUMENT" },
    { name: "unknown field", signedIn: true, data: { deviceId: DEVICE, uid: "x" }, status: "INVALID_ARGUMENT" },
    { name: "payload not an object", signedIn: true, data: DEVICE, status: "INVALID_ARGUMENT" },
  ];
  for (const c of refusals) {
    test(`refuses: ${c.name}`, async () => {
      const owner = await linked();
      assertError(await call("revokeDevice", c.data, c.signedIn ? owner.idToken : undefined), c.status);
      assert.deepEqual(await deviceIds(owner.uid), [DEVICE]);
    });
  }
});
