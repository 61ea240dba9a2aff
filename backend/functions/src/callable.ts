// Pieces every callable module shares: the dependencies handlers take, the
// signed-in caller, and the guess limiter's buckets for one attempt.

import type { Auth } from "firebase-admin/auth";
import { Timestamp, type DocumentReference, type DocumentSnapshot, type Firestore } from "firebase-admin/firestore";
import { HttpsError, type CallableRequest } from "firebase-functions/v2/https";

import { ATTEMPTS_COLLECTION, bucketId, type BucketKind, type BucketState, type LimitPolicy } from "./attemptLimiter";
import { callerAddress } from "./callerAddress";

/** What the handlers need from the outside world; tests may swap the clock. */
export interface Deps {
  db: Firestore;
  auth: Auth;
  now: () => Date;
  /**
   * How many proxies of the deployment stand in front of the functions and
   * each append the address they were connected from to X-Forwarded-For
   * (see callerAddress). 0, the default, trusts no header at all.
   */
  trustedProxies?: number;
}

export function asDate(value: unknown): Date | undefined {
  return value instanceof Timestamp ? value.toDate() : undefined;
}

export function bucketState(snap: DocumentSnapshot): BucketState | undefined {
  if (!snap.exists) return undefined;
  const failures = snap.get("failures");
  const windowStart = asDate(snap.get("windowStart"));
  const expiresAt = asDate(snap.get("expiresAt"));
  if (typeof failures !== "number" || !windowStart || !expiresAt) return undefined;
  return { failures, windowStart, expiresAt };
}

export function requireUser(request: CallableRequest<unknown>): { uid: string; anonymous: boolean } {
  const auth = request.auth;
  if (!auth) throw new HttpsError("unauthenticated", "Sign-in required.");
  return { uid: auth.uid, anonymous: auth.token.firebase?.sign_in_provider === "anonymous" };
}

/** One failure counter an attempt is checked against (see attemptLimiter). */
export interface GuessLimit {
  /** What the bucket counts, for logs: the caller's address or account. */
  kind: "address" | "account";
  ref: DocumentReference;
  policy: LimitPolicy;
}

/**
 * The buckets a guess counts against: the connection's address, and the
 * caller's account when it is signed in (a guest too). Never anything the
 * caller typed. `kinds` names the bucket kinds of the secret being guessed, so
 * that guesses at one kind of secret do not use up another's allowance.
 */
export function guessLimits(
  deps: Deps,
  request: CallableRequest<unknown>,
  kinds: { address: BucketKind; account: BucketKind },
  policies: { address: LimitPolicy; account: LimitPolicy },
): GuessLimit[] {
  const attempts = deps.db.collection(ATTEMPTS_COLLECTION);
  const limits: GuessLimit[] = [
    {
      kind: "address",
      ref: attempts.doc(bucketId(kinds.address, callerAddress(request.rawRequest, deps.trustedProxies))),
      policy: policies.address,
    },
  ];
  if (request.auth) {
    limits.push({ kind: "account", ref: attempts.doc(bucketId(kinds.account, request.auth.uid)), policy: policies.account });
  }
  return limits;
}
