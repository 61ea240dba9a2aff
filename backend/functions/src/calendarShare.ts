// Calendar sharing: share codes, requests and following.
//
// A viewer redeems an owner's share code, which files a request on both sides;
// the owner accepts (the viewer becomes a follower) or rejects it; the viewer
// may cancel it while it is pending; either side may end a following.
//
// Documents touched (all written only here; clients read their own lists):
//   shareCodes/{digest}                          {uid, createdAt}           code → owner
//   shareCodeHolders/{uid}                       {code, digest, createdAt}  owner → current code
//   linkAttempts/{bucketId}                      wrong-code counters (see attemptLimiter.ts)
//   users/{owner}/calendarShareRequests/{viewer} {viewerUid, viewerLabel, viewerPhotoURL, createdAt, active}
//   users/{viewer}/calendarShareOutgoing/{owner} {ownerUid, ownerLabel, ownerPhotoURL, createdAt, active}
//   users/{owner}/calendarFollowers/{viewer}     {viewerUid, viewerLabel, viewerPhotoURL, since}
//   users/{viewer}/calendarFollowing/{owner}     {ownerUid, ownerLabel, ownerPhotoURL, since}
// The Firestore rules let a viewer read an owner's memos, holidays and recurring
// events exactly while users/{owner}/calendarFollowers/{viewer} exists.
//
// Labels and photo addresses always come from the accounts themselves, never
// from a payload. Every uid is checked to be a plain id before a document path
// is built from it, the caller's own included.

import type { Auth, UserRecord } from "firebase-admin/auth";
import {
  FieldValue,
  type DocumentReference,
  type DocumentSnapshot,
  type Firestore,
  type QueryDocumentSnapshot,
  type Transaction,
} from "firebase-admin/firestore";
import { logger } from "firebase-functions/v2";
import { HttpsError, type CallableRequest } from "firebase-functions/v2/https";

import {
  SHARE_ACCOUNT_POLICY,
  SHARE_ADDRESS_POLICY,
  SHARE_ISSUE_POLICY,
  ATTEMPTS_COLLECTION,
  bucketId,
  isCutOff,
  recordFailure,
  type BucketState,
} from "./attemptLimiter";
import { bucketState, guessLimits, requireUser, type Deps, type GuessLimit } from "./callable";
import {
  SHARE_CODES_COLLECTION,
  SHARE_CODE_HOLDERS_COLLECTION,
  isPlainUid,
  newShareCode,
  normalizeShareCode,
  shareCodeDigest,
} from "./shareCode";
import { SHARE_CODE_RULE, UID_RULE, payloadObject, requiredString, type Payload } from "./validate";

/** How many calendars one account may follow (and have asked to follow) at once. */
export const MAX_FOLLOWING = 4;
/** How many requests may wait for one owner's answer. */
export const MAX_PENDING_REQUESTS = 20;

export const shareDocs = {
  requests: (owner: string) => `users/${owner}/calendarShareRequests`,
  outgoing: (viewer: string) => `users/${viewer}/calendarShareOutgoing`,
  followers: (owner: string) => `users/${owner}/calendarFollowers`,
  following: (viewer: string) => `users/${viewer}/calendarFollowing`,
};

/** The signed-in caller, whose uid is about to become part of document paths. */
function sharingUser(request: CallableRequest<unknown>): string {
  const { uid } = requireUser(request);
  if (!isPlainUid(uid)) throw new HttpsError("permission-denied", "This account cannot use calendar sharing.");
  return uid;
}

function uidField(data: Payload, name: string): string {
  return requiredString(data, name, UID_RULE);
}

interface Face {
  label: string;
  photoURL: string;
}

// Control characters and line separators never reach another user's screen.
const UNPRINTABLE = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/gu;

/** How an account appears to the other side: its name, else its email, else its uid. */
export function faceOf(user: UserRecord): Face {
  const clean = (s: string | undefined) => [...(s ?? "").replace(UNPRINTABLE, " ").trim()].slice(0, 100).join("");
  const label = clean(user.displayName) || clean(user.email) || user.uid;
  const photo = (user.photoURL ?? "").trim();
  // Only https addresses: the other side's client fetches whatever it is
  // given, and should never be sent to a plain-http or file address.
  const photoURL = /^https:\/\/[^\s]+$/i.test(photo) && photo.length <= 2048 ? photo : "";
  return { label, photoURL };
}

async function faceOrNull(auth: Auth, uid: string): Promise<Face | null> {
  try {
    return faceOf(await auth.getUser(uid));
  } catch (err) {
    if ((err as { code?: string }).code === "auth/user-not-found") return null;
    throw err;
  }
}

const isActive = (snap: DocumentSnapshot) => snap.exists && snap.get("active") !== false;

// --- share codes -----------------------------------------------------------

/** Puts a fresh code in place of `oldDigest` (if any); the old one stops working with this commit. */
async function freshCode(db: Firestore, tx: Transaction, uid: string, oldDigest: string | undefined): Promise<string> {
  const codes = db.collection(SHARE_CODES_COLLECTION);
  let fresh = newShareCode();
  // A collision of 60 random bits is all but impossible; still never take over another account's code.
  for (let tries = 0; (await tx.get(codes.doc(fresh.digest))).exists; tries++) {
    if (tries >= 3) throw new HttpsError("internal", "Could not make a share code. Try again.");
    fresh = newShareCode();
  }
  if (oldDigest) tx.delete(codes.doc(oldDigest));
  tx.create(codes.doc(fresh.digest), { uid, createdAt: FieldValue.serverTimestamp() });
  tx.set(db.collection(SHARE_CODE_HOLDERS_COLLECTION).doc(uid), {
    code: fresh.code,
    digest: fresh.digest,
    createdAt: FieldValue.serverTimestamp(),
  });
  return fresh.code;
}

/** `getCalendarShareCode` {} → {code}: the caller's code, made on first use. */
export async function getCalendarShareCode(deps: Deps, request: CallableRequest<unknown>): Promise<{ code: string }> {
  const uid = sharingUser(request);
  payloadObject(request.data, []);
  const { db } = deps;
  const holderRef = db.collection(SHARE_CODE_HOLDERS_COLLECTION).doc(uid);
  const code = await db.runTransaction(async (tx) => {
    const holder = await tx.get(holderRef);
    const code = holder.get("code");
    const digest = holder.get("digest");
    if (typeof code === "string" && typeof digest === "string" && /^[0-9a-f]{64}$/.test(digest)) {
      const lookup = await tx.get(db.collection(SHARE_CODES_COLLECTION).doc(digest));
      if (lookup.exists && lookup.get("uid") === uid) return code;
    }
    // No code yet, or one whose lookup is gone: issue a new one.
    return freshCode(db, tx, uid, undefined);
  });
  return { code };
}

/** `rotateCalendarShareCode` {} → {code}: a new code; the old one is refused from now on. */
export async function rotateCalendarShareCode(deps: Deps, request: CallableRequest<unknown>): Promise<{ code: string }> {
  const uid = sharingUser(request);
  payloadObject(request.data, []);
  const { db } = deps;
  const holderRef = db.collection(SHARE_CODE_HOLDERS_COLLECTION).doc(uid);
  const bucketRef = db.collection(ATTEMPTS_COLLECTION).doc(bucketId("share-issue", uid));
  const code = await db.runTransaction(async (tx) => {
    const now = deps.now();
    const [holder, bucket] = await tx.getAll(holderRef, bucketRef);
    const state = bucketState(bucket!);
    if (isCutOff(state, now, SHARE_ISSUE_POLICY)) return null;
    const digest = holder!.get("digest");
    const oldDigest = typeof digest === "string" && /^[0-9a-f]{64}$/.test(digest) ? digest : undefined;
    const code = await freshCode(db, tx, uid, oldDigest);
    tx.set(bucketRef, recordFailure(state, now, SHARE_ISSUE_POLICY));
    return code;
  });
  if (code === null) {
    logger.warn("Share code rotation refused: too many new codes", { uid });
    throw new HttpsError("resource-exhausted", "Too many new share codes. Try again later.");
  }
  logger.info("Share code rotated", { uid });
  return { code };
}

// --- redeeming -------------------------------------------------------------

interface Bucket extends GuessLimit {
  state: BucketState | undefined;
}

type Refusal = { code: "not-found" | "failed-precondition"; message: string };

type RedeemOutcome =
  | { kind: "requested" | "connected"; ownerUid: string; repeated: boolean }
  | { kind: "cut-off"; bucket: Bucket["kind"] }
  | { kind: "refused"; refusal: Refusal; counted: boolean; limitReached: Bucket["kind"][] };

export type RedeemStatus = "requested" | "connected";

/**
 * `redeemCalendarShareCode` {code} → {status, ownerUid}: asks the code's owner to
 * let the caller follow their calendar. `status` is "requested" (a request is
 * pending, new or from an earlier redeem) or "connected" (the caller already
 * follows that calendar).
 */
export async function redeemCalendarShareCode(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ status: RedeemStatus; ownerUid: string }> {
  const viewer = sharingUser(request);
  const data = payloadObject(request.data, ["code"]);
  const normalized = normalizeShareCode(requiredString(data, "code", SHARE_CODE_RULE));
  if (normalized === null) {
    throw new HttpsError("invalid-argument", "code is not a share code (LP- and 12 letters and digits).");
  }
  const { db, auth } = deps;
  const viewerFace = await faceOrNull(auth, viewer);
  if (!viewerFace) throw new HttpsError("failed-precondition", "Your account no longer exists.");
  const codeRef = db.collection(SHARE_CODES_COLLECTION).doc(shareCodeDigest(normalized));
  const limits = guessLimits(
    deps,
    request,
    { address: "share-address", account: "share-account" },
    { address: SHARE_ADDRESS_POLICY, account: SHARE_ACCOUNT_POLICY },
  );

  const outcome = await db.runTransaction(async (tx): Promise<RedeemOutcome> => {
    const now = deps.now();
    const [codeSnap, ...bucketSnaps] = await tx.getAll(codeRef, ...limits.map((l) => l.ref));
    const buckets: Bucket[] = limits.map((l, i) => ({ ...l, state: bucketState(bucketSnaps[i]!) }));
    for (const b of buckets) {
      if (isCutOff(b.state, now, b.policy)) return { kind: "cut-off", bucket: b.kind };
    }
    const refuse = (refusal: Refusal, counted = false): RedeemOutcome => {
      const limitReached: Bucket["kind"][] = [];
      if (counted) {
        for (const b of buckets) {
          const next = recordFailure(b.state, now, b.policy);
          tx.set(b.ref, next);
          if (next.failures >= b.policy.maxFailures) limitReached.push(b.kind);
        }
      }
      return { kind: "refused", refusal, counted, limitReached };
    };

    if (!codeSnap!.exists) return refuse({ code: "not-found", message: "Unknown share code." }, true);
    // The code is genuine from here on: nothing below counts as a guess.
    const owner = codeSnap!.get("uid");
    if (!isPlainUid(owner)) return refuse({ code: "failed-precondition", message: "This share code is damaged." });
    if (owner === viewer) return refuse({ code: "failed-precondition", message: "This is your own share code." });

    const followingRef = db.collection(shareDocs.following(viewer)).doc(owner);
    const followerRef = db.collection(shareDocs.followers(owner)).doc(viewer);
    const requestRef = db.collection(shareDocs.requests(owner)).doc(viewer);
    const outgoingRef = db.collection(shareDocs.outgoing(viewer)).doc(owner);
    const [following, follower, pendingIn, pendingOut] = await tx.getAll(followingRef, followerRef, requestRef, outgoingRef);
    if (following!.exists && follower!.exists) {
      // Already connected: a request left over from before is dropped.
      if (pendingIn!.exists) tx.delete(requestRef);
      if (pendingOut!.exists) tx.delete(outgoingRef);
      return { kind: "connected", ownerUid: owner, repeated: true };
    }
    if (isActive(pendingIn!) && isActive(pendingOut!)) return { kind: "requested", ownerUid: owner, repeated: true };

    const [myFollowing, myOutgoing, ownerRequests] = await Promise.all([
      tx.get(db.collection(shareDocs.following(viewer)).limit(MAX_FOLLOWING + 1)),
      tx.get(db.collection(shareDocs.outgoing(viewer)).limit(MAX_FOLLOWING + 1)),
      tx.get(db.collection(shareDocs.requests(owner)).limit(MAX_PENDING_REQUESTS + 1)),
    ]);
    const others = (docs: QueryDocumentSnapshot[], skip: string) =>
      docs.filter((d) => d.id !== skip && d.get("active") !== false).length;
    const followingCount = myFollowing.docs.filter((d) => d.id !== owner).length;
    if (followingCount >= MAX_FOLLOWING) {
      return refuse({
        code: "failed-precondition",
        message: `You already follow ${MAX_FOLLOWING} calendars, the most allowed. Remove one first.`,
      });
    }
    if (followingCount + others(myOutgoing.docs, owner) >= MAX_FOLLOWING) {
      return refuse({
        code: "failed-precondition",
        message: `You already follow or asked to follow ${MAX_FOLLOWING} calendars, the most allowed. Cancel a request or remove a calendar first.`,
      });
    }
    if (others(ownerRequests.docs, viewer) >= MAX_PENDING_REQUESTS) {
      return refuse({
        code: "failed-precondition",
        message: "This calendar has too many requests waiting for an answer. Try again later.",
      });
    }
    const ownerFace = await faceOrNull(auth, owner);
    if (!ownerFace) {
      return refuse({ code: "failed-precondition", message: "The account of this share code no longer exists." });
    }

    // Half a connection (one side's document lost) is repaired to a pending request.
    if (following!.exists) tx.delete(followingRef);
    if (follower!.exists) tx.delete(followerRef);
    const createdAt = FieldValue.serverTimestamp();
    tx.set(requestRef, {
      viewerUid: viewer,
      viewerLabel: viewerFace.label,
      viewerPhotoURL: viewerFace.photoURL,
      createdAt,
      active: true,
    });
    tx.set(outgoingRef, {
      ownerUid: owner,
      ownerLabel: ownerFace.label,
      ownerPhotoURL: ownerFace.photoURL,
      createdAt,
      active: true,
    });
    return { kind: "requested", ownerUid: owner, repeated: false };
  });

  switch (outcome.kind) {
    case "requested":
    case "connected":
      if (!outcome.repeated) logger.info("Calendar share requested", { viewerUid: viewer, ownerUid: outcome.ownerUid });
      return { status: outcome.kind, ownerUid: outcome.ownerUid };
    case "cut-off":
      logger.warn("Share code redemption refused: too many wrong codes", { bucket: outcome.bucket, uid: viewer });
      throw new HttpsError("resource-exhausted", "Too many wrong share codes. Try again later.");
    case "refused":
      for (const kind of outcome.limitReached) {
        logger.warn("Share code guessing cut off", { bucket: kind, uid: viewer });
      }
      throw new HttpsError(outcome.refusal.code, outcome.refusal.message);
  }
}

// --- answering and ending --------------------------------------------------

/** Deletes the documents that exist; true when there was any. */
async function removeAll(db: Firestore, refs: DocumentReference[]): Promise<boolean> {
  return db.runTransaction(async (tx) => {
    const snaps = await tx.getAll(...refs);
    for (const snap of snaps) if (snap.exists) tx.delete(snap.ref);
    return snaps.some((s) => s.exists);
  });
}

type AcceptOutcome = { kind: "accepted" | "already" } | { kind: "refused"; refusal: HttpsError };

/** `acceptCalendarShareRequest` {viewerUid} → {accepted: true}: the viewer becomes a follower of the caller. */
export async function acceptCalendarShareRequest(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ accepted: true }> {
  const owner = sharingUser(request);
  const viewer = uidField(payloadObject(request.data, ["viewerUid"]), "viewerUid");
  const { db, auth } = deps;
  const requestRef = db.collection(shareDocs.requests(owner)).doc(viewer);
  const outgoingRef = db.collection(shareDocs.outgoing(viewer)).doc(owner);
  const followerRef = db.collection(shareDocs.followers(owner)).doc(viewer);
  const followingRef = db.collection(shareDocs.following(viewer)).doc(owner);
  const [ownerFace, viewerFace] = await Promise.all([faceOrNull(auth, owner), faceOrNull(auth, viewer)]);

  const outcome = await db.runTransaction(async (tx): Promise<AcceptOutcome> => {
    const [pending, follower, following] = await tx.getAll(requestRef, followerRef, followingRef);
    if (!isActive(pending!)) {
      if (follower!.exists && following!.exists) return { kind: "already" };
      return { kind: "refused", refusal: new HttpsError("not-found", "There is no pending request from this account.") };
    }
    if (!viewerFace || !ownerFace) {
      tx.delete(requestRef);
      tx.delete(outgoingRef);
      return {
        kind: "refused",
        refusal: new HttpsError("failed-precondition", "The account that sent this request no longer exists."),
      };
    }
    const viewerFollows = await tx.get(db.collection(shareDocs.following(viewer)).limit(MAX_FOLLOWING + 1));
    if (viewerFollows.docs.filter((d) => d.id !== owner).length >= MAX_FOLLOWING) {
      return {
        kind: "refused",
        refusal: new HttpsError(
          "failed-precondition",
          `This account already follows ${MAX_FOLLOWING} calendars, the most allowed.`,
        ),
      };
    }
    const since = FieldValue.serverTimestamp();
    tx.set(followerRef, { viewerUid: viewer, viewerLabel: viewerFace.label, viewerPhotoURL: viewerFace.photoURL, since });
    tx.set(followingRef, { ownerUid: owner, ownerLabel: ownerFace.label, ownerPhotoURL: ownerFace.photoURL, since });
    tx.delete(requestRef);
    tx.delete(outgoingRef);
    return { kind: "accepted" };
  });
  if (outcome.kind === "refused") throw outcome.refusal;
  if (outcome.kind === "accepted") logger.info("Calendar share accepted", { ownerUid: owner, viewerUid: viewer });
  return { accepted: true };
}

/** `rejectCalendarShareRequest` {viewerUid} → {removed}: the caller turns down a request. */
export async function rejectCalendarShareRequest(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ removed: boolean }> {
  const owner = sharingUser(request);
  const viewer = uidField(payloadObject(request.data, ["viewerUid"]), "viewerUid");
  const { db } = deps;
  const removed = await removeAll(db, [
    db.collection(shareDocs.requests(owner)).doc(viewer),
    db.collection(shareDocs.outgoing(viewer)).doc(owner),
  ]);
  if (removed) logger.info("Calendar share rejected", { ownerUid: owner, viewerUid: viewer });
  return { removed };
}

/** `cancelCalendarShareRequest` {ownerUid} → {removed}: the caller withdraws its request. */
export async function cancelCalendarShareRequest(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ removed: boolean }> {
  const viewer = sharingUser(request);
  const owner = uidField(payloadObject(request.data, ["ownerUid"]), "ownerUid");
  const { db } = deps;
  const removed = await removeAll(db, [
    db.collection(shareDocs.outgoing(viewer)).doc(owner),
    db.collection(shareDocs.requests(owner)).doc(viewer),
  ]);
  if (removed) logger.info("Calendar share request cancelled", { ownerUid: owner, viewerUid: viewer });
  return { removed };
}

/**
 * `removeCalendarFollowing` → {removed}: ends a following on both sides.
 * {ownerUid}: the caller stops following that calendar. {viewerUid}: the caller
 * (an owner) stops that follower from reading its calendar.
 */
export async function removeCalendarFollowing(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ removed: boolean }> {
  const caller = sharingUser(request);
  const data = payloadObject(request.data, ["ownerUid", "viewerUid"]);
  const hasOwner = data.ownerUid !== undefined && data.ownerUid !== null;
  const hasViewer = data.viewerUid !== undefined && data.viewerUid !== null;
  if (hasOwner === hasViewer) throw new HttpsError("invalid-argument", "Give exactly one of ownerUid and viewerUid.");
  const owner = hasOwner ? uidField(data, "ownerUid") : caller;
  const viewer = hasViewer ? uidField(data, "viewerUid") : caller;
  const { db } = deps;
  const removed = await removeAll(db, [
    db.collection(shareDocs.followers(owner)).doc(viewer),
    db.collection(shareDocs.following(viewer)).doc(owner),
  ]);
  if (removed) logger.info("Calendar following removed", { ownerUid: owner, viewerUid: viewer, by: caller });
  return { removed };
}

export interface FollowingEntry {
  ownerUid: string;
  ownerLabel: string;
  ownerPhotoURL: string;
}

/** `listCalendarFollowing` {} → {following: [{ownerUid, ownerLabel, ownerPhotoURL}]}, oldest first. */
export async function listCalendarFollowing(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ following: FollowingEntry[] }> {
  const viewer = sharingUser(request);
  payloadObject(request.data, []);
  const snap = await deps.db.collection(shareDocs.following(viewer)).get();
  const docs = snap.docs
    .filter((d) => isPlainUid(d.id))
    .sort((a, b) => (a.get("since")?.toMillis?.() ?? 0) - (b.get("since")?.toMillis?.() ?? 0));
  // Names and photos as the owners have them now; the stored ones when an account is gone.
  const live = new Map<string, Face>();
  if (docs.length > 0) {
    const found = await deps.auth.getUsers(docs.map((d) => ({ uid: d.id })));
    for (const user of found.users) live.set(user.uid, faceOf(user));
  }
  const text = (v: unknown) => (typeof v === "string" ? v : "");
  return {
    following: docs.map((d) => ({
      ownerUid: d.id,
      ownerLabel: live.get(d.id)?.label ?? (text(d.get("ownerLabel")) || d.id),
      ownerPhotoURL: live.get(d.id)?.photoURL ?? text(d.get("ownerPhotoURL")),
    })),
  };
}
