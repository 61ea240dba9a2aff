// Access to the running emulators for the tests: hosts from the environment
// that scripts/cloud-emulators.sh prints, REST helpers for accounts and
// callables, and an admin app for seeding and inspecting documents.

import { deleteApp, initializeApp, type App } from "firebase-admin/app";
import { getAuth } from "firebase-admin/auth";
import { getFirestore, type Firestore } from "firebase-admin/firestore";

function required(name: string): string {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set: run the tests through "scripts/cloud-emulators.sh exec" or scripts/test-backend.sh`);
  }
  return value;
}

export const PROJECT = required("LUMAPLAN_PROJECT_ID");
export const AUTH_HOST = required("FIREBASE_AUTH_EMULATOR_HOST");
export const FIRESTORE_HOST = required("FIRESTORE_EMULATOR_HOST");
export const FUNCTIONS_HOST = required("LUMAPLAN_FUNCTIONS_EMULATOR_HOST");

export function hostAndPort(hostPort: string): { host: string; port: number } {
  const i = hostPort.lastIndexOf(":");
  return { host: hostPort.slice(0, i), port: Number(hostPort.slice(i + 1)) };
}

let app: App | undefined;

/** Admin access (rules bypassed) for seeding and checking documents. */
export function adminDb(): Firestore {
  app ??= initializeApp({ projectId: PROJECT }, `tests-${process.pid}`);
  return getFirestore(app);
}

export function adminAuth() {
  app ??= initializeApp({ projectId: PROJECT }, `tests-${process.pid}`);
  return getAuth(app);
}

export async function closeAdmin(): Promise<void> {
  if (app) await deleteApp(app);
  app = undefined;
}

async function fetchJson(url: string, init: RequestInit): Promise<{ status: number; body: any }> {
  const res = await fetch(url, init);
  const text = await res.text();
  let body: unknown;
  try {
    body = JSON.parse(text);
  } catch {
    body = text;
  }
  return { status: res.status, body };
}

/** Removes every account and document of the test project. */
export async function wipe(): Promise<void> {
  const a = await fetch(`http://${AUTH_HOST}/emulator/v1/projects/${PROJECT}/accounts`, { method: "DELETE" });
  const f = await fetch(`http://${FIRESTORE_HOST}/emulator/v1/projects/${PROJECT}/databases/(default)/documents`, {
    method: "DELETE",
  });
  if (!a.ok || !f.ok) throw new Error(`wipe failed: auth ${a.status}, firestore ${f.status}`);
}

export interface Session {
  uid: string;
  idToken: string;
}

async function accounts(method: string, body: object): Promise<Session> {
  const { status, body: out } = await fetchJson(
    `http://${AUTH_HOST}/identitytoolkit.googleapis.com/v1/accounts:${method}?key=test-key`,
    { method: "POST", headers: { "Content-Type": "application/json" }, body: JSON.stringify(body) },
  );
  if (status !== 200) throw new Error(`accounts:${method} → ${status} ${JSON.stringify(out)}`);
  const idToken = out.idToken as string;
  const claims = JSON.parse(Buffer.from(idToken.split(".")[1]!, "base64url").toString("utf8"));
  return { uid: claims.user_id as string, idToken };
}

let counter = 0;

/** A new account with an email and password (a "real" account). */
export function signUpUser(): Promise<Session> {
  counter += 1;
  return accounts("signUp", {
    email: `user${counter}.${process.pid}@example.com`,
    password: "password-123",
    returnSecureToken: true,
  });
}

export function signUpAnonymous(): Promise<Session> {
  return accounts("signUp", { returnSecureToken: true });
}

export function signInWithCustomToken(token: string): Promise<Session> {
  return accounts("signInWithCustomToken", { token, returnSecureToken: true });
}

export interface CallResult {
  status: number;
  body: any;
}

/** Calls a callable through the envelope the desktop client uses. */
export function call(
  name: string,
  data: unknown,
  idToken?: string,
  extraHeaders: Record<string, string> = {},
): Promise<CallResult> {
  const headers: Record<string, string> = {
    "Content-Type": "application/json",
    Accept: "application/json",
    ...extraHeaders,
  };
  if (idToken) headers.Authorization = `Bearer ${idToken}`;
  return fetchJson(`http://${FUNCTIONS_HOST}/${PROJECT}/us-central1/${name}`, {
    method: "POST",
    headers,
    body: JSON.stringify({ data }),
  });
}

/** HTTP status that the envelope pairs with each error status. */
export const HTTP_STATUS: Record<string, number> = {
  INVALID_ARGUMENT: 400,
  FAILED_PRECONDITION: 400,
  UNAUTHENTICATED: 401,
  PERMISSION_DENIED: 403,
  NOT_FOUND: 404,
  RESOURCE_EXHAUSTED: 429,
};

/**
 * A client's read of a document or collection through the Firestore REST API,
 * with the caller's ID token, so the rules apply: 200 allowed, 403 refused.
 */
export async function clientRead(path: string, idToken: string): Promise<number> {
  const res = await fetch(`http://${FIRESTORE_HOST}/v1/projects/${PROJECT}/databases/(default)/documents/${path}`, {
    headers: { Authorization: `Bearer ${idToken}` },
  });
  await res.arrayBuffer();
  return res.status;
}

/** A client's write (merge of one field) through the REST API, rules applied. */
export async function clientWrite(path: string, idToken: string): Promise<number> {
  const res = await fetch(
    `http://${FIRESTORE_HOST}/v1/projects/${PROJECT}/databases/(default)/documents/${path}?updateMask.fieldPaths=title`,
    {
      method: "PATCH",
      headers: { Authorization: `Bearer ${idToken}`, "Content-Type": "application/json" },
      body: JSON.stringify({ fields: { title: { stringValue: "written" } } }),
    },
  );
  await res.arrayBuffer();
  return res.status;
}
