// Input checks for callable payloads. Every failure is an INVALID_ARGUMENT
// HttpsError whose message names the field; values are never echoed back, so a
// mistyped secret does not end up in a log line or an error report.

import { HttpsError } from "firebase-functions/v2/https";

export type Payload = Record<string, unknown>;

function invalid(message: string): HttpsError {
  return new HttpsError("invalid-argument", message);
}

/**
 * The payload as an object with only `allowed` keys. A missing payload (null
 * or undefined) reads as an empty object.
 */
export function payloadObject(data: unknown, allowed: readonly string[]): Payload {
  if (data === null || data === undefined) return {};
  if (typeof data !== "object" || Array.isArray(data)) {
    throw invalid("The payload must be an object.");
  }
  const obj = data as Payload;
  for (const key of Object.keys(obj)) {
    if (!allowed.includes(key)) throw invalid(`Unknown field "${key.slice(0, 40)}".`);
  }
  return obj;
}

export interface StringRule {
  /** Longest accepted value, in characters (code points). */
  max: number;
  /** When given, the whole value must match. */
  pattern?: RegExp;
  /** What the pattern means, for the error message. */
  shape?: string;
}

// Control characters (C0, DEL, C1) and line/paragraph separators.
const CONTROL = /[\u0000-\u001f\u007f-\u009f\u2028\u2029]/u;

function checkString(name: string, value: string, rule: StringRule): string {
  if ([...value].length > rule.max) throw invalid(`${name} must be at most ${rule.max} characters.`);
  if (CONTROL.test(value)) throw invalid(`${name} must not contain control characters.`);
  if (rule.pattern && !rule.pattern.test(value)) {
    throw invalid(`${name} must be ${rule.shape ?? "well formed"}.`);
  }
  return value;
}

/** A required non-empty string field. */
export function requiredString(obj: Payload, name: string, rule: StringRule): string {
  const value = obj[name];
  if (value === undefined || value === null) throw invalid(`${name} is required.`);
  if (typeof value !== "string") throw invalid(`${name} must be a string.`);
  if (value.trim() === "") throw invalid(`${name} must not be empty.`);
  return checkString(name, value, rule);
}

/** An optional string field, trimmed; absent, null or blank gives undefined. */
export function optionalTrimmedString(obj: Payload, name: string, rule: StringRule): string | undefined {
  const value = obj[name];
  if (value === undefined || value === null) return undefined;
  if (typeof value !== "string") throw invalid(`${name} must be a string.`);
  const trimmed = value.trim();
  if (trimmed === "") return undefined;
  return checkString(name, trimmed, rule);
}

/** Device ids are version-4 style UUIDs in lower case, as the desktop client makes them. */
export const DEVICE_ID_RULE: StringRule = {
  max: 36,
  pattern: /^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$/,
  shape: "a lower-case UUID",
};
export const PLATFORM_RULE: StringRule = {
  max: 32,
  pattern: /^[a-z0-9][a-z0-9_-]*$/,
  shape: "a lower-case platform name",
};
export const APP_VERSION_RULE: StringRule = {
  max: 64,
  pattern: /^[\x21-\x7e][\x20-\x7e]*$/,
  shape: "printable ASCII text",
};
export const NICKNAME_RULE: StringRule = { max: 64 };
/** Raw secret as typed; its form is checked by the link-key parser. */
export const SECRET_RULE: StringRule = { max: 64 };
/** Raw share code as typed; its form is checked by the share-code parser. */
export const SHARE_CODE_RULE: StringRule = { max: 64 };
/** Account ids as they appear in document paths (see isPlainUid). */
export const UID_RULE: StringRule = {
  max: 128,
  pattern: /^(?!__.*__$)[A-Za-z0-9_-]+$/,
  shape: "an account id (letters, digits, _ and -)",
};
