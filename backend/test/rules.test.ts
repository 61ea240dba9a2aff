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
const SERVER_KEPT = ["devices", "calendarShareOutgoing", "calendarShareRequests"];

const PATHS: PathKind[] = [
  { name: "users/UID (profile)", collection: () => "users", owner: "all", listable: false },
  ...PLANNER.map((c): PathKind => ({ name: `users/UID/${c}`, collection: (u) => `users/${u}/${c}`, owner: "all" })),
  { name: "users/UID/memos/ID/nested", collection: (u) => `users/${u}/memos/seed/nested`, owner: "all" },
  ...SERVER_KEPT.map((c): PathKind => ({ name: `users/UID/${c}`, collection: (u) => `users/${u}/${c}`, owner: "read" })),
  { name: "users/UID/devices/ID/nested", collection: (u) => `users/${u}/devices/seed/nested`, owner: "read" },
  ...["pcLinkKeys", "linkAttempts", "shareCodes", "anything"].map(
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
];

function allowed(kind: PathKind, caller: Caller, op: Op): boolean {
  // Top-level paths have no owner: nobody gets in.
  const access: Access = caller.isOwner ? kind.owner : "none";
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

async function seed(owner: string): Promise<void> {
  await env.clearFirestore();
  await env.withSecurityRulesDisabled(async (ctx) => {
    const db = ctx.firestore();
    for (const kind of PATHS) {
      await setDoc(doc(db, docPath(kind, owner, "seed")), { title: "seed" });
    }
  });
}

for (const caller of CALLERS) {
  describe(`rules: ${caller.name}`, () => {
    const owner = caller.treeOwner;
    // Each path has its own seeded document, so one seeding serves every path.
    before(() => seed(owner));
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

describe("rules: follower access", () => {
  test("following is not granted yet: another user cannot read memos, holidays or recurring", async () => {
    await seed(OWNER);
    const db = env.authenticatedContext(OTHER).firestore() as unknown as Firestore;
    for (const c of ["memos", "holidays", "recurring"]) {
      await assertFails(getDoc(doc(db, `users/${OWNER}/${c}/seed`)));
      await assertFails(getDocs(collection(db, `users/${OWNER}/${c}`)));
    }
  });
});
