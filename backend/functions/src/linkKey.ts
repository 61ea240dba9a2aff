// PC link keys: how they look, how they are stored, how long they live.
//
// A key is 80 random bits written as 16 Crockford base-32 characters in four
// groups ("7KQ2-M9XD-4HFA-0WZR"). The alphabet leaves out I, L, O and U, so a
// key read off a phone screen survives the usual misreadings: input is
// upper-cased, spaces and hyphens are dropped, O is read as 0, I and L as 1.
//
// The key itself is shown once and never stored: the server keeps only a
// SHA-256 digest of the normalized key as the id of its document in
// `pcLinkKeys`, a collection no client can read. With 80 bits of entropy a
// plain digest is enough; there is nothing to brute-force offline.
//
// This module has no runtime dependency on firebase packages so that the
// operator CLI can share it.

import { createHash, randomBytes } from "node:crypto";

export const LINK_KEY_ALPHABET = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
export const LINK_KEY_LENGTH = 16; // characters, 5 bits each
export const LINK_KEY_TTL_MS = 10 * 60 * 1000;
export const LINK_KEYS_COLLECTION = "pcLinkKeys";

/** The stored form of an issued key (document `pcLinkKeys/{digest}`). */
export interface LinkKeyRecord {
  uid: string;
  createdAt: Date;
  expiresAt: Date;
}

export interface IssuedLinkKey {
  /** The key as shown to the user, grouped with hyphens. */
  key: string;
  /** Document id under `pcLinkKeys`. */
  docId: string;
  record: LinkKeyRecord;
}

/** Makes a fresh key for `uid`, valid for LINK_KEY_TTL_MS from `now`. */
export function newLinkKey(uid: string, now: Date, random: (n: number) => Buffer = randomBytes): IssuedLinkKey {
  const bytes = random((LINK_KEY_LENGTH * 5) / 8);
  let bits = 0;
  let acc = 0;
  let raw = "";
  for (const byte of bytes) {
    acc = (acc << 8) | byte;
    bits += 8;
    while (bits >= 5) {
      bits -= 5;
      raw += LINK_KEY_ALPHABET[(acc >> bits) & 31];
    }
    acc &= (1 << bits) - 1;
  }
  return {
    key: formatLinkKey(raw),
    docId: linkKeyDigest(raw),
    record: { uid, createdAt: now, expiresAt: new Date(now.getTime() + LINK_KEY_TTL_MS) },
  };
}

/** "ABCDEFGH…" → "ABCD-EFGH-…". */
export function formatLinkKey(normalized: string): string {
  return normalized.match(/.{1,4}/g)?.join("-") ?? "";
}

/**
 * The canonical form of a typed key, or null when the text cannot be a key
 * (wrong length or a character outside the alphabet).
 */
export function normalizeLinkKey(text: string): string | null {
  const compact = text
    .toUpperCase()
    .replace(/[\s-]/g, "")
    .replace(/O/g, "0")
    .replace(/[IL]/g, "1");
  if (compact.length !== LINK_KEY_LENGTH) return null;
  for (const ch of compact) {
    if (!LINK_KEY_ALPHABET.includes(ch)) return null;
  }
  return compact;
}

/** Document id of a normalized key. */
export function linkKeyDigest(normalized: string): string {
  return createHash("sha256").update(`pc-link-key:v1:${normalized}`).digest("hex");
}
