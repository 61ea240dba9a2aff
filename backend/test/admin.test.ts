// The operator CLI against the emulators: each command's JSON answer, and
// that a key it issues is one the PC can redeem.

import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { after, beforeEach, describe, test } from "node:test";

import { call, closeAdmin, signInWithCustomToken, signUpAnonymous, signUpUser, wipe } from "./emulators";

const CLI = join(__dirname, "..", "..", "admin", "lumaplan-admin");

interface Run {
  code: number;
  stdout: string;
  stderr: string;
}

function admin(...args: string[]): Promise<Run> {
  return new Promise((resolve) => {
    execFile(CLI, args, { env: process.env, timeout: 120_000 }, (err, stdout, stderr) => {
      const code = err ? (typeof err.code === "number" ? err.code : 1) : 0;
      resolve({ code, stdout, stderr });
    });
  });
}

async function adminJson(...args: string[]): Promise<any> {
  const run = await admin(...args);
  assert.equal(run.code, 0, `${args.join(" ")}: ${run.stderr}`);
  return JSON.parse(run.stdout);
}

beforeEach(wipe);
after(closeAdmin);

describe("lumaplan-admin", () => {
  test("users add, list, delete", async () => {
    const { uid } = await adminJson("users", "add", "--email", "ops@example.com", "--display-name", "Ops");
    assert.equal(typeof uid, "string");
    const listed = await adminJson("users", "list");
    assert.deepEqual(
      listed.users.map((u: any) => [u.uid, u.email, u.displayName]),
      [[uid, "ops@example.com", "Ops"]],
    );
    assert.deepEqual(await adminJson("users", "delete", uid), { deleted: uid });
    assert.deepEqual((await adminJson("users", "list")).users, []);
  });

  test("link-key issue gives a key the PC redeems; devices list shows the PC", async () => {
    const { uid } = await adminJson("users", "add", "--email", "pc-owner@example.com");
    const issued = await adminJson("link-key", "issue", "--uid", uid);
    assert.match(issued.key, /^[0-9A-Z]{4}(-[0-9A-Z]{4}){3}$/);
    assert.ok(Date.parse(issued.expiresAt) > Date.now());

    const deviceId = "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0";
    const res = await call("linkPcWithKey", {
      secret: issued.key,
      deviceId,
      platform: "windows",
      appVersion: "desktop",
      nickname: "Office",
    });
    assert.equal(res.status, 200, JSON.stringify(res.body));
    assert.equal((await signInWithCustomToken(res.body.result.customToken)).uid, uid);

    const { devices } = await adminJson("devices", "list", "--uid", uid);
    assert.equal(devices.length, 1);
    assert.deepEqual(
      { ...devices[0], linkedAt: typeof devices[0].linkedAt },
      { deviceId, platform: "windows", appVersion: "desktop", nickname: "Office", linkedAt: "string" },
    );
  });

  test("share: an account's code and its holder, followers and following", async () => {
    const owner = await signUpUser();
    const viewer = await signUpAnonymous();
    const asker = await signUpUser();
    assert.deepEqual(await adminJson("share", "code", "--uid", owner.uid), { uid: owner.uid, code: null, createdAt: null });

    const code = (await call("getCalendarShareCode", {}, owner.idToken)).body.result.code as string;
    const shown = await adminJson("share", "code", "--uid", owner.uid);
    assert.equal(shown.code, code);
    assert.ok(Date.parse(shown.createdAt) > 0);
    // Typed loosely, as an operator copies it from a support message.
    assert.deepEqual(await adminJson("share", "holder", code.toLowerCase().replace(/-/g, " ")), { code, uid: owner.uid });
    assert.deepEqual(await adminJson("share", "holder", "LP-ZZZZ-ZZZZ-ZZZZ"), { code: "LP-ZZZZ-ZZZZ-ZZZZ", uid: null });

    for (const who of [viewer, asker]) {
      assert.equal((await call("redeemCalendarShareCode", { code }, who.idToken)).status, 200);
    }
    assert.equal((await call("acceptCalendarShareRequest", { viewerUid: viewer.uid }, owner.idToken)).status, 200);

    const followers = await adminJson("share", "followers", "--uid", owner.uid);
    assert.deepEqual(
      followers.followers.map((f: any) => [f.viewerUid, f.viewerLabel, typeof f.since]),
      [[viewer.uid, viewer.uid, "string"]],
    );
    assert.deepEqual(followers.requests.map((r: any) => [r.viewerUid, typeof r.createdAt]), [[asker.uid, "string"]]);
    const following = await adminJson("share", "following", "--uid", viewer.uid);
    assert.deepEqual(following.following.map((f: any) => f.ownerUid), [owner.uid]);
    assert.deepEqual(following.outgoing, []);
    assert.deepEqual((await adminJson("share", "following", "--uid", asker.uid)).outgoing.map((o: any) => o.ownerUid), [owner.uid]);
  });

  test("failures: unknown account is an error (exit 1), mistakes print usage (exit 2)", async () => {
    const cases: { args: string[]; code: number; stderr: RegExp }[] = [
      { args: ["link-key", "issue", "--uid", "nobody"], code: 1, stderr: /"error"/ },
      { args: ["users", "delete", "nobody"], code: 1, stderr: /"error"/ },
      { args: ["users", "add"], code: 2, stderr: /--email is required/ },
      { args: ["link-key", "issue"], code: 2, stderr: /--uid is required/ },
      { args: ["users", "frobnicate"], code: 2, stderr: /unknown command/ },
      { args: ["share", "holder", "LP-1234"], code: 2, stderr: /not a share code/ },
      { args: ["share", "followers", "--uid", "../pcLinkKeys"], code: 2, stderr: /must be an account id/ },
      { args: ["share", "code"], code: 2, stderr: /--uid is required/ },
      { args: ["users", "list", "--colour", "red"], code: 2, stderr: /unknown option/ },
      { args: [], code: 2, stderr: /usage:/ },
    ];
    for (const c of cases) {
      const run = await admin(...c.args);
      assert.equal(run.code, c.code, `${c.args.join(" ")}: ${run.stderr}`);
      assert.match(run.stderr, c.stderr, c.args.join(" "));
      assert.equal(run.stdout, "", c.args.join(" "));
    }
  });
});
