// Callable functions of the Lumaplan cloud. Each one is a thin wrapper: the
// handlers live in their own modules and take their dependencies explicitly.
//
// Sharing (share codes, requests, following) will get a module of its own
// beside pcLink.ts and its exports here.

import { initializeApp } from "firebase-admin/app";
import { getAuth } from "firebase-admin/auth";
import { getFirestore } from "firebase-admin/firestore";
import { setGlobalOptions } from "firebase-functions/v2";
import { onCall } from "firebase-functions/v2/https";

import * as pcLink from "./pcLink";

initializeApp();
// The desktop client calls functions in us-central1.
setGlobalOptions({ region: "us-central1", maxInstances: 10 });

// LINK_TRUSTED_PROXIES: how many proxies of the deployment append the caller's
// address to X-Forwarded-For in front of the functions (see callerAddress); 0
// or unset trusts no header.
const trustedProxies = Math.max(0, Number.parseInt(process.env.LINK_TRUSTED_PROXIES ?? "0", 10) || 0);
const deps = (): pcLink.Deps => ({ db: getFirestore(), auth: getAuth(), now: () => new Date(), trustedProxies });

export const linkPcWithKey = onCall((request) => pcLink.linkPcWithKey(deps(), request));
export const revokeDevice = onCall((request) => pcLink.revokeDevice(deps(), request));
export const issuePcLinkKey = onCall((request) => pcLink.issuePcLinkKey(deps(), request));
