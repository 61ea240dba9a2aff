// Firestore rules, cell by cell: every kind of caller against every kind of
// path, for each read and write operation, on the Firestore emulator.

import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";

import {
  assertFails,
  initializeTestEnvironment,
  type RulesTestContext,
  type RulesTestEnvironment,
} from "@firebase/rules-unit-testing";
import {
  collection,
  deleteDoc,
  doc,
  getDoc,
  getDocs,
  setDoc,
  setLogLevel,
  updateDoc,
  type Firestore,
} from "firebase/firestore";

import { FIRESTORE_HOST, PROJECT, hostAndPort } from "./emulators";

const OWNER = "alice";
const OTHER = "bob";
const GUEST = "guest-anon";

type Op = "get" | "list" | "create" | "update" | "delete";
const OPS: Op[] = ["get", "list", "create", "update", "delete"];
const READS: Op[] = ["get", "list"];

// What a caller may do on a path: all, reads only, or nothing.
type Access = "all" | "read" | "none";

interface PathKind {
  name: string;
  /** Collection path of the seeded document; documents are `${collection}/seed`. */
  collection: (owner: string) => string;
  /** Access of the owner of the tree (for top-level paths: of any signed-in user). */
  owner: Access;
  /** Whether listing the collection is a query the owner may run (not so for all profiles). */
  listable?: false;
  /** Whether a follower of the owner may read it. */
  shared?: true;
}

const PLANNER = [
  "weeklyTodos",
  "todoCategories",
  "todoQuestProgress",
  "weeklyQuests",
  "weeklyQuestProgress",
  "memos",
  "holidays",
  "recurring",
  "dailyTodoStates",
  "memoPad",
  "prefs",
  "todos",
  "todoQuestConfig",
];
const SERVER_KEPT = ["devices", "calendarShareOutgoing", "calendarShareRequests", "calendarFollowers", "calendarFollowing"];
// What a follower of the tree's owner may read.
const SHARED = ["memos", "holidays", "recurring"];

const PATHS: PathKind[] = [
  { name: "users/UID (profile)", collection: () => "users", owner: "all", listable: false },
  ...PLANNER.map(
    (c): PathKind => ({
      name: `users/UID/${c}`,
      collection: (u) => `users/${u}/${c}`,
      owner: "all",
      ...(SHARED.includes(c) ? { shared: true as const } : {}),
    }),
  ),
  { name: "users/UID/memos/ID/nested", collection: (u) => `users/${u}/memos/seed/nested`, owner: "all" },
  ...SERVER_KEPT.map((c): PathKind => ({ name: `users/UID/${c}`, collection: (u) => `users/${u}/${c}`, owner: "read" })),
  { name: "users/UID/devices/ID/nested", collection: (u) => `users/${u}/devices/seed/nested`, owner: "read" },
  { name: "users/UID/holidays/ID/nested", collection: (u) => `users/${u}/holidays/seed/nested`, owner: "all" },
  ...["pcLinkKeys", "linkAttempts", "shareCodes", "shareCodeHolders", "anything"].map(
    (c): PathKind => ({ name: `${c} (top level)`, collection: () => c, owner: "none" }),
  ),
];

// The profile document's id is the uid itself: "seed" and "created" are both it.
function docPath(kind: PathKind, owner: string, id: string): string {
  return kind.collection(owner) === "users" ? `users/${owner}` : `${kind.collection(owner)}/${id}`;
}

interface Caller {
  name: string;
  context: (env: RulesTestEnvironment) => RulesTestContext;
  /** The owner of the tree under test: the caller itself, or alice. */
  treeOwner: string;
  isOwner: boolean;
  /** Whether the caller follows the tree owner's calendar. */
  follows?: true;
  /** Share documents that set the caller's relation to the tree owner, as the functions write them. */
  relation?: string[];
}

const CALLERS: Caller[] = [
  {
    name: "owner",
    context: (env) => env.authenticatedContext(OWNER, { firebase: { sign_in_provider: "google.com" } }),
    treeOwner: OWNER,
    isOwner: true,
  },
  {
    name: "anonymous owner of the tree",
    context: (env) => env.authenticatedContext(GUEST, { firebase: { sign_in_provider: "anonymous" } }),
    treeOwner: GUEST,
    isOwner: true,
  },
  {
    name: "other user",
    context: (env) => env.authenticatedContext(OTHER, { firebase: { sign_in_provider: "google.com" } }),
    treeOwner: OWNER,
    isOwner: false,
  },
  {
    name: "anonymous user",
    context: (env) => env.authenticatedContext(GUEST, { firebase: { sign_in_provider: "anonymous" } }),
    treeOwner: OWNER,
    isOwner: false,
  },
  { name: "signed out", context: (env) => env.unauthenticatedContext(), treeOwner: OWNER, isOwner: false },
  {
    name: "follower",
    context: (env) => env.authenticatedContext(OTHER, { firebase: { sign_in_provider: "google.com" } }),
    treeOwner: OWNER,
    isOwner: false,
    follows: true,
    relation: [`users/${OWNER}/calendarFollowers/${OTHER}`, `users/${OTHER}/calendarFollowing/${OWNER}`],
  },
  {
    name: "anonymous follower",
    context: (env) => env.authenticatedContext(GUEST, { firebase: { sign_in_provider: "anonymous" } }),
    treeOwner: OWNER,
    isOwner: false,
    follows: true,
    relation: [`users/${OWNER}/calendarFollowers/${GUEST}`, `users/${GUEST}/calendarFollowing/${OWNER}`],
  },
  {
    // Removed by the owner: only the viewer's own side and a new pending request remain.
    name: "ex-follower with a pending request",
    context: (env) => env.authenticatedContext(OTHER, { firebase: { sign_in_provider: "google.com" } }),
    treeOwner: OWNER,
    isOwner: false,
    relation: [
      `users/${OTHER}/calendarFollowing/${OWNER}`,
      `users/${OWNER}/calendarShareRequests/${OTHER}`,
      `users/${OTHER}/calendarShareOutgoing/${OWNER}`,
    ],
  },
  {
    // Followed by the tree owner: a following goes one way only.
    name: "followed by the owner",
    context: (env) => env.authenticatedContext(OTHER, { firebase: { sign_in_provider: "google.com" } }),
    treeOwner: OWNER,
    isOwner: false,
    relation: [`users/${OTHER}/calendarFollowers/${OWNER}`, `users/${OWNER}/calendarFollowing/${OTHER}`],
  },
];

function allowed(kind: PathKind, caller: Caller, op: Op): boolean {
  // Top-level paths have no owner: nobody gets in.
  const access: Access = caller.isOwner ? kind.owner : caller.follows && kind.shared ? "read" : "none";
  if (op === "list" && kind.listable === false) return false;
  return access === "all" || (access === "read" && READS.includes(op));
}

function run(db: Firestore, kind: PathKind, owner: string, op: Op): Promise<unknown> {
  const seed = doc(db, docPath(kind, owner, "seed"));
  switch (op) {
    case "get":
      return getDoc(seed);
    case "list":
      return getDocs(collection(db, kind.collection(owner)));
    case "create":
      return setDoc(doc(db, docPath(kind, owner, "created")), { title: "new", updatedAt: "2025-03-01T09:00:00.000Z" });
    case "update":
      return updateDoc(seed, { title: "changed" });
    case "delete":
      return deleteDoc(seed);
  }
}

let env: RulesTestEnvironment;

before(async () => {
  setLogLevel("silent"); // denied writes are expected here; the SDK would log each one
  const { host, port } = hostAndPort(FIRESTORE_HOST);
  env = await initializeTestEnvironment({
    projectId: PROJECT,
    firestore: { host, port, rules: readFileSync(join(__dirname, "..", "..", "firestore.rules"), "utf8") },
  });
});
after(async () => {
  await env?.cleanup();
});

async function seed(owner: string, relation: string[] = []): Promise<void> {
  await env.clearFirestore();
  await env.withSecurityRulesDisabled(async (ctx) => {
    const db = ctx.firestore();
    for (const kind of PATHS) {
      await setDoc(doc(db, docPath(kind, owner, "seed")), { title: "seed" });
    }
    for (const path of relation) await setDoc(doc(db, path), { active: true });
  });
}

for (const caller of CALLERS) {
  describe(`rules: ${caller.name}`, () => {
    const owner = caller.treeOwner;
    // Each path has its own seeded document, so one seeding serves every path.
    before(() => seed(owner, caller.relation));
    for (const kind of PATHS) {
      test(kind.name, async () => {
        const db = caller.context(env).firestore() as unknown as Firestore;
        const wrong: string[] = [];
        for (const op of OPS) {
          const expectAllowed = allowed(kind, caller, op);
          try {
            if (expectAllowed) await run(db, kind, owner, op);
            else await assertFails(run(db, kind, owner, op));
          } catch (err) {
            wrong.push(`${op}: expected ${expectAllowed ? "allowed" : "denied"} (${(err as Error).message})`);
          }
        }
        assert.deepEqual(wrong, []);
      });
    }
  });
}

describe("rules: following", () => {
  test("ends the moment the owner's follower document goes, and cannot be granted by a client", async () => {
    await seed(OWNER, [`users/${OWNER}/calendarFollowers/${OTHER}`]);
    const follower = env.authenticatedContext(OTHER).firestore() as unknown as Firestore;
    for (const c of SHARED) await getDocs(collection(follower, `users/${OWNER}/${c}`));
    await env.withSecurityRulesDisabled((ctx) => deleteDoc(doc(ctx.firestore(), `users/${OWNER}/calendarFollowers/${OTHER}`)));
    for (const c of SHARED) {
      await assertFails(getDoc(doc(follower, `users/${OWNER}/${c}/seed`)));
      await assertFails(getDocs(collection(follower, `users/${OWNER}/${c}`)));
    }
    // Neither side may write the follower list: not the viewer, not the owner on the viewer's behalf.
    const owner = env.authenticatedContext(OWNER).firestore() as unknown as Firestore;
    await assertFails(setDoc(doc(follower, `users/${OWNER}/calendarFollowers/${OTHER}`), { since: 1 }));
    await assertFails(setDoc(doc(owner, `users/${OWNER}/calendarFollowers/${OTHER}`), { since: 1 }));
    await assertFails(setDoc(doc(follower, `users/${OTHER}/calendarFollowing/${OWNER}`), { since: 1 }));
    await assertFails(getDoc(doc(follower, `users/${OWNER}/memos/seed`)));
  });
});
