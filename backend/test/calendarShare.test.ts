// The calendar sharing callables on the emulators: codes, the whole request
// life cycle, what a follower may read through the rules, every refusal, and
// the cut-off of wrong codes.

import assert from "node:assert/strict";
import { after, beforeEach, describe, test } from "node:test";

import { Timestamp } from "firebase-admin/firestore";

import { ATTEMPTS_COLLECTION, SHARE_ACCOUNT_POLICY, SHARE_ADDRESS_POLICY, SHARE_ISSUE_POLICY, bucketId } from "../functions/src/attemptLimiter";
import { SHARE_CODES_COLLECTION, SHARE_CODE_HOLDERS_COLLECTION, normalizeShareCode, shareCodeDigest } from "../functions/src/shareCode";
import {
  HTTP_STATUS,
  adminAuth,
  adminDb,
  call,
  clientRead,
  clientWrite,
  closeAdmin,
  signUpAnonymous,
  signUpUser,
  wipe,
  type CallResult,
  type Session,
} from "./emulators";

const CODE_FORM = /^LP-[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){2}$/;
const PHOTO = "https://example.com/alice.png";

function assertError(res: CallResult, status: string, message?: RegExp): void {
  assert.equal(res.body?.error?.status, status, `expected ${status}, got ${res.status} ${JSON.stringify(res.body)}`);
  assert.equal(res.status, HTTP_STATUS[status]);
  if (message) assert.match(res.body.error.message, message);
}

async function ok(name: string, data: unknown, who: Session): Promise<any> {
  const res = await call(name, data, who.idToken);
  assert.equal(res.status, 200, `${name}: ${JSON.stringify(res.body)}`);
  return res.body.result;
}

const codeOf = async (who: Session): Promise<string> => (await ok("getCalendarShareCode", {}, who)).code;

/** Ids of the documents in a collection. */
async function ids(path: string): Promise<string[]> {
  return (await adminDb().collection(path).get()).docs.map((d) => d.id).sort();
}

/** Every share document between owner and viewer, as [path, exists]. */
async function shareState(owner: string, viewer: string): Promise<Record<string, boolean>> {
  const paths = {
    request: `users/${owner}/calendarShareRequests/${viewer}`,
    outgoing: `users/${viewer}/calendarShareOutgoing/${owner}`,
    follower: `users/${owner}/calendarFollowers/${viewer}`,
    following: `users/${viewer}/calendarFollowing/${owner}`,
  };
  const out: Record<string, boolean> = {};
  for (const [name, path] of Object.entries(paths)) out[name] = (await adminDb().doc(path).get()).exists;
  return out;
}
const PENDING = { request: true, outgoing: true, follower: false, following: false };
const FOLLOWING = { request: false, outgoing: false, follower: true, following: true };
const NOTHING = { request: false, outgoing: false, follower: false, following: false };

async function alice(): Promise<Session> {
  const a = await signUpUser();
  await adminAuth().updateUser(a.uid, { displayName: "Alice", photoURL: PHOTO });
  return a;
}

/** Seeds one document in each of the owner's collections. */
async function seedPlanner(owner: string): Promise<void> {
  const batch = adminDb().batch();
  for (const c of ["memos", "holidays", "recurring", "weeklyTodos", "todoCategories", "dailyTodoStates", "memoPad", "prefs", "weeklyQuests", "devices"]) {
    batch.set(adminDb().doc(`users/${owner}/${c}/seed`), { title: c });
  }
  batch.set(adminDb().doc(`users/${owner}`), { displayName: "Alice" });
  await batch.commit();
}

/** What `viewer` may read of `owner`'s shared collections: [collection, HTTP status]. */
async function sharedReads(owner: string, viewer: Session): Promise<number[]> {
  const out: number[] = [];
  for (const c of ["memos", "holidays", "recurring"]) {
    out.push(await clientRead(`users/${owner}/${c}`, viewer.idToken), await clientRead(`users/${owner}/${c}/seed`, viewer.idToken));
  }
  return out;
}

beforeEach(wipe);
after(closeAdmin);

describe("share codes", () => {
  test("one code per account, kept until rotated, found only through its digest", async () => {
    const a = await alice();
    const code = await codeOf(a);
    assert.match(code, CODE_FORM);
    assert.equal(await codeOf(a), code, "the same code on every call");

    const digest = shareCodeDigest(normalizeShareCode(code)!);
    assert.deepEqual(await ids(SHARE_CODES_COLLECTION), [digest]);
    assert.equal((await adminDb().collection(SHARE_CODES_COLLECTION).doc(digest).get()).get("uid"), a.uid);
    assert.equal((await adminDb().collection(SHARE_CODE_HOLDERS_COLLECTION).doc(a.uid).get()).get("code"), code);
    // Nothing in the account's own tree, which its clients could read or write.
    assert.deepEqual((await adminDb().doc(`users/${a.uid}`).listCollections()).map((c) => c.id), []);

    // A guest has a code too, and codes differ.
    const guest = await signUpAnonymous();
    assert.notEqual(await codeOf(guest), code);
  });

  test("rotation: the old code stops working at once, the new one works", async () => {
    const a = await alice();
    const b = await signUpUser();
    const old = await codeOf(a);
    const rotated = (await ok("rotateCalendarShareCode", {}, a)).code;
    assert.match(rotated, CODE_FORM);
    assert.notEqual(rotated, old);
    assert.equal(await codeOf(a), rotated);
    assert.deepEqual(await ids(SHARE_CODES_COLLECTION), [shareCodeDigest(normalizeShareCode(rotated)!)]);

    assertError(await call("redeemCalendarShareCode", { code: old }, b.idToken), "NOT_FOUND", /Unknown share code/);
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assert.deepEqual(await ok("redeemCalendarShareCode", { code: rotated }, b), { status: "requested", ownerUid: a.uid });

    // Rotating before any code was shown simply makes the first one.
    const c = await signUpAnonymous();
    assert.match((await ok("rotateCalendarShareCode", {}, c)).code, CODE_FORM);
  });

  test("rotations per account are limited", async () => {
    const a = await signUpAnonymous();
    for (let i = 0; i < SHARE_ISSUE_POLICY.maxFailures; i++) await ok("rotateCalendarShareCode", {}, a);
    const last = await codeOf(a);
    assertError(await call("rotateCalendarShareCode", {}, a.idToken), "RESOURCE_EXHAUSTED", /Too many new share codes/);
    assert.equal(await codeOf(a), last, "the code in use is kept");
    await adminDb().collection(ATTEMPTS_COLLECTION).doc(bucketId("share-issue", a.uid)).update({
      expiresAt: Timestamp.fromMillis(Date.now() - 1000),
    });
    await ok("rotateCalendarShareCode", {}, a);
  });
});

describe("the request life cycle", () => {
  test("redeem, accept, read the shared collections only, remove", async () => {
    const a = await alice();
    const b = await signUpAnonymous(); // guests may follow
    await seedPlanner(a.uid);
    const code = await codeOf(a);

    // Typed sloppily; a repeat files no second request and keeps the first one's time.
    const sloppy = `  ${code.toLowerCase().replace(/-/g, " ")} `;
    assert.deepEqual(await ok("redeemCalendarShareCode", { code: sloppy }, b), { status: "requested", ownerUid: a.uid });
    const first = (await adminDb().doc(`users/${a.uid}/calendarShareRequests/${b.uid}`).get()).data()!;
    assert.deepEqual(await ok("redeemCalendarShareCode", { code }, b), { status: "requested", ownerUid: a.uid });
    assert.deepEqual(await ids(`users/${a.uid}/calendarShareRequests`), [b.uid]);
    assert.deepEqual(await ids(`users/${b.uid}/calendarShareOutgoing`), [a.uid]);

    const request = (await adminDb().doc(`users/${a.uid}/calendarShareRequests/${b.uid}`).get()).data()!;
    assert.deepEqual(request, first);
    assert.ok(request.createdAt instanceof Timestamp);
    assert.deepEqual({ ...request, createdAt: "t" }, { viewerUid: b.uid, viewerLabel: b.uid, viewerPhotoURL: "", createdAt: "t", active: true });
    const outgoing = (await adminDb().doc(`users/${b.uid}/calendarShareOutgoing/${a.uid}`).get()).data()!;
    assert.ok(outgoing.createdAt instanceof Timestamp);
    assert.deepEqual({ ...outgoing, createdAt: "t" }, { ownerUid: a.uid, ownerLabel: "Alice", ownerPhotoURL: PHOTO, createdAt: "t", active: true });

    // Each side reads its own list the way the client does; the other side's list is closed.
    assert.equal(await clientRead(`users/${a.uid}/calendarShareRequests`, a.idToken), 200);
    assert.equal(await clientRead(`users/${b.uid}/calendarShareOutgoing`, b.idToken), 200);
    assert.equal(await clientRead(`users/${a.uid}/calendarShareRequests`, b.idToken), 403);
    // A pending request grants nothing.
    assert.deepEqual(await sharedReads(a.uid, b), [403, 403, 403, 403, 403, 403]);
    assert.deepEqual((await ok("listCalendarFollowing", {}, b)).following, []);

    assert.deepEqual(await ok("acceptCalendarShareRequest", { viewerUid: b.uid }, a), { accepted: true });
    assert.deepEqual(await shareState(a.uid, b.uid), FOLLOWING);
    assert.deepEqual(await ok("listCalendarFollowing", {}, b), {
      following: [{ ownerUid: a.uid, ownerLabel: "Alice", ownerPhotoURL: PHOTO }],
    });
    assert.deepEqual(await ok("redeemCalendarShareCode", { code }, b), { status: "connected", ownerUid: a.uid });
    assert.deepEqual(await shareState(a.uid, b.uid), FOLLOWING, "a redeem while following files nothing");

    // The follower reads the memos, holidays and recurring events, nothing else, and writes nothing.
    assert.deepEqual(await sharedReads(a.uid, b), [200, 200, 200, 200, 200, 200]);
    for (const c of ["weeklyTodos", "todoCategories", "dailyTodoStates", "memoPad", "prefs", "weeklyQuests", "devices", "calendarFollowers"]) {
      assert.equal(await clientRead(`users/${a.uid}/${c}/seed`, b.idToken), 403, c);
    }
    assert.equal(await clientRead(`users/${a.uid}`, b.idToken), 403, "profile");
    for (const c of ["memos", "holidays", "recurring"]) {
      assert.equal(await clientWrite(`users/${a.uid}/${c}/seed`, b.idToken), 403, c);
      assert.equal(await clientWrite(`users/${a.uid}/${c}/new`, b.idToken), 403, c);
    }
    // The owner renames: the list shows the name as it is now.
    await adminAuth().updateUser(a.uid, { displayName: "Alice K." });
    assert.equal((await ok("listCalendarFollowing", {}, b)).following[0].ownerLabel, "Alice K.");

    // The owner ends it: the follower's reads are refused at once.
    assert.deepEqual(await ok("removeCalendarFollowing", { viewerUid: b.uid }, a), { removed: true });
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assert.deepEqual(await sharedReads(a.uid, b), [403, 403, 403, 403, 403, 403]);
    assert.deepEqual((await ok("listCalendarFollowing", {}, b)).following, []);
    assert.deepEqual(await ok("removeCalendarFollowing", { viewerUid: b.uid }, a), { removed: false });

    // Following again, then the viewer ends it.
    await ok("redeemCalendarShareCode", { code }, b);
    await ok("acceptCalendarShareRequest", { viewerUid: b.uid }, a);
    assert.deepEqual(await ok("removeCalendarFollowing", { ownerUid: a.uid }, b), { removed: true });
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assert.deepEqual(await sharedReads(a.uid, b), [403, 403, 403, 403, 403, 403]);
  });

  test("reject and cancel remove the request on both sides", async () => {
    const a = await alice();
    const b = await signUpUser();
    await adminAuth().updateUser(b.uid, { displayName: " Bob\u0007 ", photoURL: "http://tracker.example/bob.png" });
    const code = await codeOf(a);

    await ok("redeemCalendarShareCode", { code }, b);
    const request = (await adminDb().doc(`users/${a.uid}/calendarShareRequests/${b.uid}`).get()).data()!;
    assert.deepEqual([request.viewerLabel, request.viewerPhotoURL], ["Bob", ""], "cleaned label, no plain-http photo");
    assert.deepEqual(await ok("rejectCalendarShareRequest", { viewerUid: b.uid }, a), { removed: true });
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assert.deepEqual(await ok("rejectCalendarShareRequest", { viewerUid: b.uid }, a), { removed: false });

    await ok("redeemCalendarShareCode", { code }, b);
    assert.deepEqual(await shareState(a.uid, b.uid), PENDING);
    assert.deepEqual(await ok("cancelCalendarShareRequest", { ownerUid: a.uid }, b), { removed: true });
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assertError(await call("acceptCalendarShareRequest", { viewerUid: b.uid }, a.idToken), "NOT_FOUND", /no pending request/);
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);

    // Nobody answers or withdraws someone else's request.
    await ok("redeemCalendarShareCode", { code }, b);
    const c = await signUpUser();
    assertError(await call("acceptCalendarShareRequest", { viewerUid: b.uid }, c.idToken), "NOT_FOUND");
    assert.deepEqual(await ok("rejectCalendarShareRequest", { viewerUid: b.uid }, c), { removed: false });
    assert.deepEqual(await ok("cancelCalendarShareRequest", { ownerUid: a.uid }, c), { removed: false });
    assert.deepEqual(await ok("removeCalendarFollowing", { ownerUid: a.uid }, c), { removed: false });
    assert.deepEqual(await shareState(a.uid, b.uid), PENDING);
  });
});

describe("refusals", () => {
  /** Seeds `n` accepted followings of viewer (owners o1..on) or pending requests. */
  async function seedShares(viewer: string, n: number, kind: "following" | "outgoing"): Promise<void> {
    const batch = adminDb().batch();
    for (let i = 1; i <= n; i++) {
      if (kind === "following") {
        batch.set(adminDb().doc(`users/${viewer}/calendarFollowing/o${i}`), { ownerUid: `o${i}`, since: Timestamp.now() });
        batch.set(adminDb().doc(`users/o${i}/calendarFollowers/${viewer}`), { viewerUid: viewer, since: Timestamp.now() });
      } else {
        batch.set(adminDb().doc(`users/${viewer}/calendarShareOutgoing/o${i}`), { ownerUid: `o${i}`, active: true });
        batch.set(adminDb().doc(`users/o${i}/calendarShareRequests/${viewer}`), { viewerUid: viewer, active: true });
      }
    }
    await batch.commit();
  }

  test("redeeming: own code, a fifth calendar, a crowded or deleted owner", async () => {
    const a = await alice();
    const code = await codeOf(a);
    assertError(await call("redeemCalendarShareCode", { code }, a.idToken), "FAILED_PRECONDITION", /your own share code/);
    assert.deepEqual(await ids(`users/${a.uid}/calendarShareRequests`), []);

    const full = await signUpUser();
    await seedShares(full.uid, 4, "following");
    assertError(await call("redeemCalendarShareCode", { code }, full.idToken), "FAILED_PRECONDITION", /already follow 4 calendars/);

    const asked = await signUpUser();
    await seedShares(asked.uid, 2, "following");
    await seedShares(asked.uid, 2, "outgoing");
    assertError(await call("redeemCalendarShareCode", { code }, asked.idToken), "FAILED_PRECONDITION", /asked to follow 4/);
    // With one slot given back, the redeem goes through.
    await ok("cancelCalendarShareRequest", { ownerUid: "o1" }, asked);
    assert.equal((await ok("redeemCalendarShareCode", { code }, asked)).status, "requested");

    const crowd = adminDb().batch();
    for (let i = 0; i < 20; i++) crowd.set(adminDb().doc(`users/${a.uid}/calendarShareRequests/v${i}`), { active: true });
    await crowd.commit();
    const late = await signUpUser();
    assertError(await call("redeemCalendarShareCode", { code }, late.idToken), "FAILED_PRECONDITION", /too many requests/);

    const gone = await signUpUser();
    const goneCode = await codeOf(gone);
    await adminAuth().deleteUser(gone.uid);
    assertError(await call("redeemCalendarShareCode", { code: goneCode }, late.idToken), "FAILED_PRECONDITION", /no longer exists/);

    assert.deepEqual(await ids(`users/${full.uid}/calendarShareOutgoing`), []);
    assert.deepEqual(await ids(`users/${late.uid}/calendarShareOutgoing`), []);
    // None of these counted as a wrong code.
    assert.deepEqual(await ids(ATTEMPTS_COLLECTION), []);
  });

  test("accepting a viewer who already follows four calendars", async () => {
    const a = await alice();
    const b = await signUpUser();
    await ok("redeemCalendarShareCode", { code: await codeOf(a) }, b);
    await seedShares(b.uid, 4, "following"); // accepted elsewhere meanwhile
    assertError(await call("acceptCalendarShareRequest", { viewerUid: b.uid }, a.idToken), "FAILED_PRECONDITION", /already follows 4/);
    assert.deepEqual(await shareState(a.uid, b.uid), PENDING, "the request stays for later");
  });

  test("accepting a request whose sender was deleted drops it", async () => {
    const a = await alice();
    const b = await signUpUser();
    await ok("redeemCalendarShareCode", { code: await codeOf(a) }, b);
    await adminAuth().deleteUser(b.uid);
    assertError(await call("acceptCalendarShareRequest", { viewerUid: b.uid }, a.idToken), "FAILED_PRECONDITION", /no longer exists/);
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
  });

  test("signed out: every function answers UNAUTHENTICATED", async () => {
    const payloads: Record<string, unknown> = {
      getCalendarShareCode: {},
      rotateCalendarShareCode: {},
      redeemCalendarShareCode: { code: "LP-ABCD-EFGH-JKMN" },
      listCalendarFollowing: {},
      acceptCalendarShareRequest: { viewerUid: "someone" },
      rejectCalendarShareRequest: { viewerUid: "someone" },
      cancelCalendarShareRequest: { ownerUid: "someone" },
      removeCalendarFollowing: { ownerUid: "someone" },
    };
    for (const [name, data] of Object.entries(payloads)) {
      assertError(await call(name, data), "UNAUTHENTICATED");
    }
  });

  test("bad input is refused before any lookup or path, and is not counted as a guess", async () => {
    const a = await alice();
    const b = await signUpUser();
    const code = await codeOf(a);
    const uids = ["", "   ", "../x", "a/b", "..", "__name__", "a".repeat(129), "ü", 42, { uid: a.uid }, ["x"]];
    const cases: { name: string; data: unknown }[] = [
      ...["", "LP-ABCD", code + "X", code.replace(/.$/, "U"), code.replace(/.$/, "Ü"), "x".repeat(65), "LP-ABCD-EFGH-JKM/"].map((c) => ({
        name: "redeemCalendarShareCode",
        data: { code: c },
      })),
      { name: "redeemCalendarShareCode", data: { code: 12 } },
      { name: "redeemCalendarShareCode", data: {} },
      { name: "redeemCalendarShareCode", data: { code, viewerLabel: "Mallory", viewerPhotoURL: "https://evil" } },
      { name: "redeemCalendarShareCode", data: code },
      { name: "getCalendarShareCode", data: { uid: a.uid } },
      { name: "rotateCalendarShareCode", data: [] },
      { name: "listCalendarFollowing", data: { ownerUid: a.uid } },
      ...uids.flatMap((u) => [
        { name: "acceptCalendarShareRequest", data: { viewerUid: u } },
        { name: "rejectCalendarShareRequest", data: { viewerUid: u } },
        { name: "cancelCalendarShareRequest", data: { ownerUid: u } },
        { name: "removeCalendarFollowing", data: { ownerUid: u } },
        { name: "removeCalendarFollowing", data: { viewerUid: u } },
      ]),
      { name: "acceptCalendarShareRequest", data: { ownerUid: b.uid } },
      { name: "removeCalendarFollowing", data: {} },
      { name: "removeCalendarFollowing", data: { ownerUid: a.uid, viewerUid: b.uid } },
    ];
    for (const c of cases) {
      const res = await call(c.name, c.data, b.idToken);
      assert.equal(res.body?.error?.status, "INVALID_ARGUMENT", `${c.name} ${JSON.stringify(c.data)}: ${res.status} ${JSON.stringify(res.body)}`);
    }
    assert.deepEqual(await ids(ATTEMPTS_COLLECTION), []);
    assert.deepEqual(await shareState(a.uid, b.uid), NOTHING);
    assert.equal((await ok("redeemCalendarShareCode", { code }, b)).status, "requested");
  });
});

describe("wrong codes are cut off", () => {
  /** A well-formed code that was never issued. */
  const wrong = (n: number) => `LP-ZZZZ-ZZZZ-${n.toString(32).toUpperCase().replace(/[ILOU]/g, "Y").padStart(4, "0")}`;

  async function forgetAddresses(): Promise<void> {
    const snap = await adminDb().collection(ATTEMPTS_COLLECTION).get();
    await Promise.all(snap.docs.filter((d) => d.id.startsWith("share-address-")).map((d) => d.ref.delete()));
  }

  test("30 wrong codes from one account: cut off after the allowed few, the right code too, and logged per bucket", async () => {
    const a = await alice();
    const code = await codeOf(a);
    const guesser = await signUpAnonymous();
    const answers: string[] = [];
    for (let i = 0; i < 30; i++) {
      answers.push((await call("redeemCalendarShareCode", { code: wrong(i) }, guesser.idToken)).body.error.status);
    }
    const allowed = Math.min(SHARE_ADDRESS_POLICY.maxFailures, SHARE_ACCOUNT_POLICY.maxFailures);
    assert.deepEqual(answers, [...Array(allowed).fill("NOT_FOUND"), ...Array(30 - allowed).fill("RESOURCE_EXHAUSTED")]);
    assertError(await call("redeemCalendarShareCode", { code }, guesser.idToken), "RESOURCE_EXHAUSTED", /Too many wrong share codes/);
    assert.deepEqual(await shareState(a.uid, guesser.uid), NOTHING);

    // Counted under digests of the address and the account, no further than the limit.
    const buckets = new Map((await adminDb().collection(ATTEMPTS_COLLECTION).get()).docs.map((d) => [d.id, d.get("failures")]));
    assert.equal(buckets.get(bucketId("share-account", guesser.uid)), SHARE_ACCOUNT_POLICY.maxFailures);
    assert.equal([...buckets.keys()].filter((id) => id.startsWith("share-address-")).length, 1);

    // Another address does not free the account; another account at the same address is cut off too.
    await forgetAddresses();
    assertError(await call("redeemCalendarShareCode", { code }, guesser.idToken), "RESOURCE_EXHAUSTED");
    const other = await signUpUser();
    for (let i = 0; i < SHARE_ADDRESS_POLICY.maxFailures; i++) {
      assertError(await call("redeemCalendarShareCode", { code: wrong(100 + i) }, other.idToken), "NOT_FOUND");
    }
    const third = await signUpUser();
    assertError(await call("redeemCalendarShareCode", { code }, third.idToken), "RESOURCE_EXHAUSTED");

    // Once the windows have passed, the right code works again.
    const snap = await adminDb().collection(ATTEMPTS_COLLECTION).get();
    await Promise.all(snap.docs.map((d) => d.ref.update({ expiresAt: Timestamp.fromMillis(Date.now() - 1000) })));
    assert.deepEqual(await ok("redeemCalendarShareCode", { code }, guesser), { status: "requested", ownerUid: a.uid });
  });

  test("share-code guesses and link-key guesses use separate allowances", async () => {
    const a = await alice();
    const code = await codeOf(a);
    const b = await signUpUser();
    for (let i = 0; i < SHARE_ACCOUNT_POLICY.maxFailures; i++) {
      assertError(await call("redeemCalendarShareCode", { code: wrong(i) }, b.idToken), "NOT_FOUND");
    }
    // The link-key counters are untouched: a wrong link key is still just unknown.
    const linkRes = await call(
      "linkPcWithKey",
      { secret: "0000-0000-0000-0000", deviceId: "3f2a1c9e-7b4d-4e8a-9c1f-0a2b3c4d5e6f", platform: "windows", appVersion: "desktop" },
      b.idToken,
    );
    assertError(linkRes, "NOT_FOUND");
    assertError(await call("redeemCalendarShareCode", { code }, b.idToken), "RESOURCE_EXHAUSTED");
  });
});
