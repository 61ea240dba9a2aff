// Fixed-window failure counters that cut off guessing.
//
// Each counter ("bucket") lives in `linkAttempts/{bucketId}`, a collection no
// client can read. A bucket counts failures since `windowStart`; once it holds
// `maxFailures` within the window, every further attempt that touches it is
// refused until the window has passed. Bucket ids are digests, so neither
// caller addresses nor account ids are stored in clear.
//
// Buckets belong to the caller (its connection address, its account), never to
// anything the caller types: a bucket keyed by part of a key would let a
// stranger's wrong guesses lock out the owner of a real key.
//
// Pure logic only: the caller reads and writes the documents (inside the same
// transaction as the attempt) and passes the current time in.

import { createHash } from "node:crypto";

export const ATTEMPTS_COLLECTION = "linkAttempts";

export interface LimitPolicy {
  maxFailures: number;
  windowMs: number;
}

/** Failed redemptions per caller address. */
export const ADDRESS_POLICY: LimitPolicy = { maxFailures: 5, windowMs: 15 * 60 * 1000 };
/** Failed redemptions per signed-in caller account (guests included), whatever the address. */
export const ACCOUNT_POLICY: LimitPolicy = { maxFailures: 5, windowMs: 15 * 60 * 1000 };
/** Wrong share codes per caller address. */
export const SHARE_ADDRESS_POLICY: LimitPolicy = { maxFailures: 5, windowMs: 15 * 60 * 1000 };
/** Wrong share codes per signed-in caller account (guests included), whatever the address. */
export const SHARE_ACCOUNT_POLICY: LimitPolicy = { maxFailures: 5, windowMs: 15 * 60 * 1000 };
/** New share codes (rotations) per account. */
export const SHARE_ISSUE_POLICY: LimitPolicy = { maxFailures: 10, windowMs: 10 * 60 * 1000 };
/** Keys issued per account (every issue counts). */
export const ISSUE_POLICY: LimitPolicy = { maxFailures: 10, windowMs: 10 * 60 * 1000 };

export interface BucketState {
  failures: number;
  windowStart: Date;
  /** End of the window; also the field a TTL policy removes old buckets by. */
  expiresAt: Date;
}

/**
 * What a bucket counts: link-key guesses per address or account, link keys
 * issued, share-code guesses per address or account, share codes issued.
 */
export type BucketKind = "address" | "account" | "issue" | "share-address" | "share-account" | "share-issue";

export function bucketId(kind: BucketKind, value: string): string {
  const digest = createHash("sha256").update(`${kind}:${value}`).digest("hex").slice(0, 40);
  return `${kind}-${digest}`;
}

function inWindow(state: BucketState | undefined, now: Date): state is BucketState {
  return state !== undefined && now.getTime() < state.expiresAt.getTime();
}

/** True when the bucket refuses attempts at `now`. */
export function isCutOff(state: BucketState | undefined, now: Date, policy: LimitPolicy): boolean {
  return inWindow(state, now) && state.failures >= policy.maxFailures;
}

/** The bucket after one more failure at `now` (a new window when the old one has passed). */
export function recordFailure(state: BucketState | undefined, now: Date, policy: LimitPolicy): BucketState {
  if (inWindow(state, now)) {
    return { ...state, failures: state.failures + 1 };
  }
  return { failures: 1, windowStart: now, expiresAt: new Date(now.getTime() + policy.windowMs) };
}
