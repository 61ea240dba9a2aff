// lumaplan-admin: operator commands on firebase-admin.
//
// Talks to the emulators when FIREBASE_AUTH_EMULATOR_HOST / FIRESTORE_EMULATOR_HOST
// are set (project from LUMAPLAN_PROJECT_ID, GCLOUD_PROJECT or --project), and to
// a real project otherwise, with Application Default Credentials
// (GOOGLE_APPLICATION_CREDENTIALS or `gcloud auth application-default login`).
//
// Every command prints one JSON object on stdout. Failures print
// {"error": "..."} on stderr and exit 1; usage mistakes exit 2.

import type { App } from "firebase-admin/app";
import type { UserRecord } from "firebase-admin/auth";

import { LINK_KEYS_COLLECTION, newLinkKey } from "../functions/src/linkKey";
import {
  SHARE_CODES_COLLECTION,
  SHARE_CODE_HOLDERS_COLLECTION,
  formatShareCode,
  isPlainUid,
  normalizeShareCode,
  shareCodeDigest,
} from "../functions/src/shareCode";

const USAGE = `usage: lumaplan-admin [--project ID] COMMAND
  users add --email EMAIL [--display-name NAME]   create an account        → {"uid"}
  users list                                      list accounts            → {"users": [...]}
  users delete UID                                delete an account        → {"deleted"}
  link-key issue --uid UID                        one-time PC link key     → {"key", "expiresAt"}
  devices list --uid UID                          linked PCs of an account → {"devices": [...]}
  share code --uid UID                            an account's share code  → {"uid", "code", "createdAt"}
  share holder CODE                               who holds a share code   → {"code", "uid"}
  share followers --uid UID                       who follows an account, who asks to
                                                  → {"followers": [...], "requests": [...]}
  share following --uid UID                       whom an account follows, asks to follow
                                                  → {"following": [...], "outgoing": [...]}`;

const COMMANDS = [
  "users add",
  "users list",
  "users delete",
  "link-key issue",
  "devices list",
  "share code",
  "share holder",
  "share followers",
  "share following",
];

class UsageError extends Error {}

interface Args {
  positional: string[];
  options: Map<string, string>;
}

function parseArgs(argv: string[], known: readonly string[]): Args {
  const positional: string[] = [];
  const options = new Map<string, string>();
  for (let i = 0; i < argv.length; i++) {
    const arg = argv[i]!;
    if (arg === "-h" || arg === "--help") throw new UsageError("");
    if (arg.startsWith("--")) {
      const eq = arg.indexOf("=");
      const name = eq > 0 ? arg.slice(2, eq) : arg.slice(2);
      if (!known.includes(name)) throw new UsageError(`unknown option --${name}`);
      const value = eq > 0 ? arg.slice(eq + 1) : argv[++i];
      if (value === undefined) throw new UsageError(`--${name} needs a value`);
      options.set(name, value);
    } else {
      positional.push(arg);
    }
  }
  return { positional, options };
}

function need(args: Args, name: string): string {
  const value = args.options.get(name);
  if (!value) throw new UsageError(`--${name} is required`);
  return value;
}

/** A --uid that may become part of a document path. */
function needUid(args: Args): string {
  const uid = need(args, "uid");
  if (!isPlainUid(uid)) throw new UsageError("--uid must be an account id (letters, digits, _ and -)");
  return uid;
}

// firebase-admin is loaded only once the command line is understood, so that
// usage mistakes answer at once.
function openApp(projectOption: string | undefined): App {
  const { applicationDefault, initializeApp } = require("firebase-admin/app") as typeof import("firebase-admin/app");
  const projectId = projectOption || process.env.LUMAPLAN_PROJECT_ID || process.env.GCLOUD_PROJECT;
  const emulated = Boolean(process.env.FIREBASE_AUTH_EMULATOR_HOST || process.env.FIRESTORE_EMULATOR_HOST);
  if (emulated) {
    if (!projectId) throw new UsageError("set LUMAPLAN_PROJECT_ID or --project for the emulators");
    return initializeApp({ projectId });
  }
  return initializeApp({ credential: applicationDefault(), ...(projectId ? { projectId } : {}) });
}

function userJson(u: UserRecord) {
  return {
    uid: u.uid,
    email: u.email ?? null,
    displayName: u.displayName ?? null,
    disabled: u.disabled,
    providers: u.providerData.map((p) => p.providerId),
    createdAt: u.metadata.creationTime ? new Date(u.metadata.creationTime).toISOString() : null,
  };
}

async function run(argv: string[]): Promise<unknown> {
  const args = parseArgs(argv, ["project", "email", "display-name", "uid"]);
  const [group, command, ...rest] = args.positional;
  const name = [group, command].filter(Boolean).join(" ");
  if (!COMMANDS.includes(name)) throw new UsageError(name ? `unknown command "${name}"` : "");
  const app = openApp(args.options.get("project"));
  const { getAuth } = require("firebase-admin/auth") as typeof import("firebase-admin/auth");
  const { getFirestore, Timestamp } = require("firebase-admin/firestore") as typeof import("firebase-admin/firestore");
  const auth = getAuth(app);
  const db = getFirestore(app);
  const iso = (v: unknown) => (v instanceof Timestamp ? v.toDate().toISOString() : null);
  const extra = (n: number) => {
    if (rest.length > n) throw new UsageError(`unexpected argument "${rest[n]}"`);
  };

  switch (name) {
    case "users add": {
      extra(0);
      const displayName = args.options.get("display-name");
      const user = await auth.createUser({ email: need(args, "email"), ...(displayName ? { displayName } : {}) });
      return { uid: user.uid };
    }
    case "users list": {
      extra(0);
      const users: ReturnType<typeof userJson>[] = [];
      let pageToken: string | undefined;
      do {
        const page = await auth.listUsers(1000, pageToken);
        users.push(...page.users.map(userJson));
        pageToken = page.pageToken;
      } while (pageToken);
      return { users };
    }
    case "users delete": {
      const uid = rest[0];
      if (!uid) throw new UsageError("users delete needs a UID");
      extra(1);
      await auth.deleteUser(uid);
      return { deleted: uid };
    }
    case "link-key issue": {
      extra(0);
      const uid = need(args, "uid");
      await auth.getUser(uid); // fails for an unknown account
      const issued = newLinkKey(uid, new Date());
      await db.collection(LINK_KEYS_COLLECTION).doc(issued.docId).create(issued.record);
      return { key: issued.key, expiresAt: issued.record.expiresAt.toISOString() };
    }
    case "devices list": {
      extra(0);
      const uid = needUid(args);
      const snap = await db.collection(`users/${uid}/devices`).get();
      return {
        devices: snap.docs.map((d) => ({
          deviceId: d.id,
          platform: d.get("platform") ?? null,
          appVersion: d.get("appVersion") ?? null,
          nickname: d.get("nickname") ?? null,
          linkedAt: iso(d.get("linkedAt")),
        })),
      };
    }
    case "share code": {
      extra(0);
      const uid = needUid(args);
      const holder = await db.collection(SHARE_CODE_HOLDERS_COLLECTION).doc(uid).get();
      const code = holder.get("code");
      return { uid, code: typeof code === "string" ? code : null, createdAt: iso(holder.get("createdAt")) };
    }
    case "share holder": {
      const typed = rest[0];
      if (!typed) throw new UsageError("share holder needs a CODE");
      extra(1);
      const normalized = normalizeShareCode(typed);
      if (!normalized) throw new UsageError("CODE is not a share code (LP- and 12 letters and digits)");
      const lookup = await db.collection(SHARE_CODES_COLLECTION).doc(shareCodeDigest(normalized)).get();
      const uid = lookup.get("uid");
      return { code: formatShareCode(normalized), uid: typeof uid === "string" ? uid : null };
    }
    case "share followers":
    case "share following": {
      extra(0);
      const uid = needUid(args);
      const list = async (path: string, side: "viewer" | "owner", time: string) =>
        (await db.collection(path).get()).docs.map((d) => ({
          [`${side}Uid`]: d.id,
          [`${side}Label`]: d.get(`${side}Label`) ?? null,
          [time]: iso(d.get(time)),
        }));
      if (name === "share followers") {
        return {
          followers: await list(`users/${uid}/calendarFollowers`, "viewer", "since"),
          requests: await list(`users/${uid}/calendarShareRequests`, "viewer", "createdAt"),
        };
      }
      return {
        following: await list(`users/${uid}/calendarFollowing`, "owner", "since"),
        outgoing: await list(`users/${uid}/calendarShareOutgoing`, "owner", "createdAt"),
      };
    }
  }
  throw new UsageError(`unknown command "${name}"`);
}

run(process.argv.slice(2)).then(
  (result) => {
    process.stdout.write(JSON.stringify(result) + "\n");
    process.exit(0);
  },
  (err: unknown) => {
    if (err instanceof UsageError) {
      if (err.message) process.stderr.write(`lumaplan-admin: ${err.message}\n`);
      process.stderr.write(USAGE + "\n");
      process.exit(2);
    }
    const message = err instanceof Error ? err.message : String(err);
    process.stderr.write(JSON.stringify({ error: message }) + "\n");
    process.exit(1);
  },
);
