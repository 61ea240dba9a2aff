// Callable functions of the Lumaplan cloud. Each one is a thin wrapper: the
// handlers live in their own modules and take their dependencies explicitly.

import { initializeApp } from "firebase-admin/app";
import { getAuth } from "firebase-admin/auth";
import { getFirestore } from "firebase-admin/firestore";
import { setGlobalOptions } from "firebase-functions/v2";
import { onCall } from "firebase-functions/v2/https";

import * as share from "./calendarShare";
import type { Deps } from "./callable";
import * as pcLink from "./pcLink";

initializeApp();
// The desktop client calls functions in us-central1.
setGlobalOptions({ region: "us-central1", maxInstances: 10 });

// LINK_TRUSTED_PROXIES: how many proxies of the deployment append the caller's
// address to X-Forwarded-For in front of the functions (see callerAddress); 0
// or unset trusts no header.
const trustedProxies = Math.max(0, Number.parseInt(process.env.LINK_TRUSTED_PROXIES ?? "0", 10) || 0);
const deps = (): Deps => ({ db: getFirestore(), auth: getAuth(), now: () => new Date(), trustedProxies });

export const linkPcWithKey = onCall((request) => pcLink.linkPcWithKey(deps(), request));
export const revokeDevice = onCall((request) => pcLink.revokeDevice(deps(), request));
export const issuePcLinkKey = onCall((request) => pcLink.issuePcLinkKey(deps(), request));

export const getCalendarShareCode = onCall((request) => share.getCalendarShareCode(deps(), request));
export const rotateCalendarShareCode = onCall((request) => share.rotateCalendarShareCode(deps(), request));
export const redeemCalendarShareCode = onCall((request) => share.redeemCalendarShareCode(deps(), request));
export const listCalendarFollowing = onCall((request) => share.listCalendarFollowing(deps(), request));
export const acceptCalendarShareRequest = onCall((request) => share.acceptCalendarShareRequest(deps(), request));
export const rejectCalendarShareRequest = onCall((request) => share.rejectCalendarShareRequest(deps(), request));
export const cancelCalendarShareRequest = onCall((request) => share.cancelCalendarShareRequest(deps(), request));
export const removeCalendarFollowing = onCall((request) => share.removeCalendarFollowing(deps(), request));
