// PC link: the phone issues a one-time key, the PC redeems it for a custom
// sign-in token and becomes a device of the account; either side can later
// remove the device document, which signs the PC out.
//
// Documents touched:
//   pcLinkKeys/{digest}             {uid, createdAt, expiresAt, usedAt?, deviceId?}
//   linkAttempts/{bucketId}         failure counters (see attemptLimiter.ts)
//   users/{uid}/devices/{deviceId}  {platform, appVersion, nickname, linkedAt}
// None of them is writable by clients; only devices are readable (by their owner).

import { FieldValue, type Transaction } from "firebase-admin/firestore";
import { logger } from "firebase-functions/v2";
import { HttpsError, type CallableRequest } from "firebase-functions/v2/https";

import {
  ACCOUNT_POLICY,
  ADDRESS_POLICY,
  ATTEMPTS_COLLECTION,
  ISSUE_POLICY,
  bucketId,
  isCutOff,
  recordFailure,
  type BucketState,
} from "./attemptLimiter";
import { asDate, bucketState, guessLimits, requireUser, type Deps, type GuessLimit } from "./callable";
import { LINK_KEYS_COLLECTION, linkKeyDigest, newLinkKey, normalizeLinkKey } from "./linkKey";
import {
  APP_VERSION_RULE,
  DEVICE_ID_RULE,
  NICKNAME_RULE,
  PLATFORM_RULE,
  SECRET_RULE,
  optionalTrimmedString,
  payloadObject,
  requiredString,
} from "./validate";

interface Bucket extends GuessLimit {
  state: BucketState | undefined;
}

type Refusal = { code: "not-found" | "failed-precondition" | "permission-denied"; message: string };

type RedeemOutcome =
  | { kind: "linked"; uid: string; customToken: string }
  | { kind: "cut-off"; bucket: Bucket["kind"] }
  | { kind: "refused"; refusal: Refusal; counted: boolean; limitReached: Bucket["kind"][] };

/** `linkPcWithKey` {secret, deviceId, platform, appVersion, nickname?} → {customToken}. */
export async function linkPcWithKey(deps: Deps, request: CallableRequest<unknown>): Promise<{ customToken: string }> {
  const data = payloadObject(request.data, ["secret", "deviceId", "platform", "appVersion", "nickname"]);
  const secret = requiredString(data, "secret", SECRET_RULE);
  const deviceId = requiredString(data, "deviceId", DEVICE_ID_RULE);
  const platform = requiredString(data, "platform", PLATFORM_RULE);
  const appVersion = requiredString(data, "appVersion", APP_VERSION_RULE);
  const nickname = optionalTrimmedString(data, "nickname", NICKNAME_RULE) ?? null;
  const normalized = normalizeLinkKey(secret);
  if (normalized === null) {
    throw new HttpsError("invalid-argument", "secret is not a link key (16 letters and digits).");
  }

  const { db, auth } = deps;
  const keyRef = db.collection(LINK_KEYS_COLLECTION).doc(linkKeyDigest(normalized));
  // Failures count against who is guessing: the connection's address, and the
  // caller's account when it is signed in (a guest too). Never against the key.
  const limits = guessLimits(
    deps,
    request,
    { address: "address", account: "account" },
    { address: ADDRESS_POLICY, account: ACCOUNT_POLICY },
  );

  const outcome = await db.runTransaction(async (tx: Transaction): Promise<RedeemOutcome> => {
    const now = deps.now();
    const [keySnap, ...bucketSnaps] = await tx.getAll(keyRef, ...limits.map((l) => l.ref));
    const buckets: Bucket[] = limits.map((l, i) => ({ ...l, state: bucketState(bucketSnaps[i]!) }));
    for (const b of buckets) {
      if (isCutOff(b.state, now, b.policy)) return { kind: "cut-off", bucket: b.kind };
    }

    const refuse = (refusal: Refusal, counted = true): RedeemOutcome => {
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

    if (!keySnap!.exists) return refuse({ code: "not-found", message: "Unknown link key." });
    if (keySnap!.get("usedAt") !== undefined) {
      return refuse({ code: "failed-precondition", message: "This link key has already been used." });
    }
    const expiresAt = asDate(keySnap!.get("expiresAt"));
    if (!expiresAt || expiresAt.getTime() <= now.getTime()) {
      return refuse({ code: "failed-precondition", message: "This link key has expired." });
    }
    const uid = keySnap!.get("uid");
    if (typeof uid !== "string" || uid === "") {
      return refuse({ code: "failed-precondition", message: "This link key is damaged." }, false);
    }

    // The key is genuine from here on; what follows is about the account.
    let disabled: boolean;
    try {
      disabled = (await auth.getUser(uid)).disabled;
    } catch (err) {
      if ((err as { code?: string }).code === "auth/user-not-found") {
        return refuse({ code: "failed-precondition", message: "The account of this link key no longer exists." }, false);
      }
      throw err;
    }
    if (disabled) return refuse({ code: "permission-denied", message: "The account of this link key is disabled." }, false);

    // Minted before the writes commit: if signing fails, nothing is consumed.
    const customToken = await auth.createCustomToken(uid);
    tx.update(keyRef, { usedAt: FieldValue.serverTimestamp(), deviceId });
    tx.set(db.doc(`users/${uid}/devices/${deviceId}`), {
      platform,
      appVersion,
      nickname,
      linkedAt: FieldValue.serverTimestamp(),
    });
    return { kind: "linked", uid, customToken };
  });

  switch (outcome.kind) {
    case "linked":
      logger.info("PC linked", { uid: outcome.uid, deviceId, platform });
      return { customToken: outcome.customToken };
    case "cut-off":
      logger.warn("Link key redemption refused: too many failures", { bucket: outcome.bucket });
      throw new HttpsError("resource-exhausted", "Too many failed link attempts. Try again later.");
    case "refused":
      for (const kind of outcome.limitReached) {
        logger.warn("Link key guessing cut off", { bucket: kind });
      }
      throw new HttpsError(outcome.refusal.code, outcome.refusal.message);
  }
}

/** `revokeDevice` {deviceId} → {removed}: removes the caller's own device document. */
export async function revokeDevice(deps: Deps, request: CallableRequest<unknown>): Promise<{ removed: boolean }> {
  const { uid } = requireUser(request);
  const data = payloadObject(request.data, ["deviceId"]);
  const deviceId = requiredString(data, "deviceId", DEVICE_ID_RULE);
  const ref = deps.db.doc(`users/${uid}/devices/${deviceId}`);
  const removed = await deps.db.runTransaction(async (tx) => {
    const snap = await tx.get(ref);
    if (snap.exists) tx.delete(ref);
    return snap.exists;
  });
  if (removed) logger.info("Device revoked", { uid, deviceId });
  return { removed };
}

/** `issuePcLinkKey` {} → {key, expiresAt}: a fresh one-time key for the caller's account. */
export async function issuePcLinkKey(
  deps: Deps,
  request: CallableRequest<unknown>,
): Promise<{ key: string; expiresAt: string }> {
  const { uid, anonymous } = requireUser(request);
  if (anonymous) throw new HttpsError("permission-denied", "Guest accounts cannot link a PC.");
  payloadObject(request.data, []);

  const { db } = deps;
  const bucketRef = db.collection(ATTEMPTS_COLLECTION).doc(bucketId("issue", uid));
  const issued = await db.runTransaction(async (tx) => {
    const now = deps.now();
    const state = bucketState(await tx.get(bucketRef));
    if (isCutOff(state, now, ISSUE_POLICY)) return null;
    tx.set(bucketRef, recordFailure(state, now, ISSUE_POLICY));
    const fresh = newLinkKey(uid, now);
    tx.create(db.collection(LINK_KEYS_COLLECTION).doc(fresh.docId), fresh.record);
    return fresh;
  });
  if (!issued) {
    logger.warn("Link key issue refused: too many keys", { uid });
    throw new HttpsError("resource-exhausted", "Too many link keys issued. Try again later.");
  }
  return { key: issued.key, expiresAt: issued.record.expiresAt.toISOString() };
}
