// Which address the link limiter counts a caller under: what the connection
// shows, never what the caller writes in a header. No emulator needed.

import assert from "node:assert/strict";
import { test } from "node:test";

import { callerAddress, type ConnectionInfo } from "../functions/src/callerAddress";

function request(peer: string, forwarded?: string | string[]): ConnectionInfo {
  return { socket: { remoteAddress: peer }, headers: forwarded === undefined ? {} : { "x-forwarded-for": forwarded } };
}

test("the connection's address, or the entry our own proxies appended, never one the caller wrote", () => {
  const cases: { name: string; forwarded?: string | string[]; proxies: number; expected: string }[] = [
    { name: "no proxy: the peer", proxies: 0, expected: "10.1.1.1" },
    { name: "no proxy: forged headers are ignored", forwarded: "198.51.100.7, 203.0.113.5", proxies: 0, expected: "10.1.1.1" },
    { name: "one proxy: the entry it appended", forwarded: "198.51.100.7, 203.0.113.5", proxies: 1, expected: "203.0.113.5" },
    { name: "one proxy: split headers read as one chain", forwarded: ["198.51.100.7", "203.0.113.5"], proxies: 1, expected: "203.0.113.5" },
    { name: "two proxies: the outer one's entry", forwarded: "198.51.100.7, 203.0.113.5, 10.2.2.2", proxies: 2, expected: "203.0.113.5" },
    { name: "a shorter chain than the proxies: its first entry", forwarded: "203.0.113.5", proxies: 2, expected: "203.0.113.5" },
    { name: "a proxy but no header: the peer", proxies: 1, expected: "10.1.1.1" },
    { name: "empty entries are skipped", forwarded: "203.0.113.5, ,", proxies: 1, expected: "203.0.113.5" },
  ];
  for (const c of cases) {
    assert.equal(callerAddress(request("10.1.1.1", c.forwarded), c.proxies), c.expected, c.name);
  }
});
