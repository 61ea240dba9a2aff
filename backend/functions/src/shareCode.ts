// Calendar share codes: how they look and how they are found.
//
// Every account has one code, shown as "LP-7KQ2-M9XD-4HFA": 60 random bits as
// 12 Crockford base-32 characters (no I, L, O or U) after the "LP-" prefix.
// Typing is forgiving: case, spaces, hyphens and the prefix do not matter, O
// reads as 0 and I or L as 1; full-width forms are folded first.
//
// A code finds its owner through `shareCodes/{digest}` ({uid, createdAt}),
// keyed by a SHA-256 digest of the normalized code, so that a lookup is one
// document read and nothing is ever queried over accounts. The owner's
// current code is kept in `shareCodeHolders/{uid}` ({code, digest,
// createdAt}) so that it can be shown again; neither collection is readable
// by clients.
//
// No runtime dependency on firebase packages, so the operator CLI can share it.

import { createHash, randomBytes } from "node:crypto";

export const SHARE_CODE_ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
export const SHARE_CODE_LENGTH = 12; // characters, 5 bits each
export const SHARE_CODE_PREFIX = "LP";
export const SHARE_CODES_COLLECTION = "shareCodes";
export const SHARE_CODE_HOLDERS_COLLECTION = "shareCodeHolders";

export interface NewShareCode {
  /** As shown: "LP-XXXX-XXXX-XXXX". */
  code: string;
  /** Document id under `shareCodes`. */
  digest: string;
}

/** A fresh random code. */
export function newShareCode(random: (n: number) => Buffer = randomBytes): NewShareCode {
  const bytes = random(8); // 64 bits, of which the first 60 are used
  let raw = "";
  let acc = 0n;
  for (const byte of bytes) acc = (acc << 8n) | BigInt(byte);
  for (let i = 0; i < SHARE_CODE_LENGTH; i++) {
    raw += SHARE_CODE_ALPHABET[Number((acc >> BigInt(64 - 5 * (i + 1))) & 31n)];
  }
  return { code: formatShareCode(raw), digest: shareCodeDigest(raw) };
}

/** "ABCDEFGHJKMN" → "LP-ABCD-EFGH-JKMN". */
export function formatShareCode(normalized: string): string {
  return [SHARE_CODE_PREFIX, ...(normalized.match(/.{1,4}/g) ?? [])].join("-");
}

/**
 * The 12 code characters of a typed code, or null when the text cannot be a
 * code (wrong length, a character outside the alphabet).
 */
export function normalizeShareCode(text: string): string | null {
  let compact = text
    .normalize("NFKC")
    .toUpperCase()
    .replace(/[\s\-\u2010-\u2015\u2212]/gu, "");
  if (compact.length === SHARE_CODE_LENGTH + SHARE_CODE_PREFIX.length && compact.startsWith(SHARE_CODE_PREFIX)) {
    compact = compact.slice(SHARE_CODE_PREFIX.length);
  }
  if (compact.length !== SHARE_CODE_LENGTH) return null;
  compact = compact.replace(/O/g, "0").replace(/[IL]/g, "1");
  for (const ch of compact) {
    if (!SHARE_CODE_ALPHABET.includes(ch)) return null;
  }
  return compact;
}

/** Document id of a normalized code. */
export function shareCodeDigest(normalized: string): string {
  return createHash("sha256").update(`calendar-share-code:v1:${normalized}`).digest("hex");
}

/**
 * Whether `uid` is a plain account id that may become a document id: letters,
 * digits, "_" and "-", at most 128 characters, not of the reserved __x__ form.
 * Every uid is checked with this before a document path is built from it.
 */
export function isPlainUid(uid: unknown): uid is string {
  return typeof uid === "string" && /^[A-Za-z0-9_-]{1,128}$/.test(uid) && !/^__.*__$/.test(uid);
}
