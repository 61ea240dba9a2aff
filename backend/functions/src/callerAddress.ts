// Which address a caller is counted under by the link limiter.
//
// Pure logic with no firebase dependency, so that unit tests and the operator
// CLI can load it.

/** What callerAddress reads of an incoming HTTP request. */
export interface ConnectionInfo {
  socket?: { remoteAddress?: string | undefined } | undefined;
  headers?: Record<string, string | string[] | undefined> | undefined;
}

/**
 * The caller's network address, as the platform saw the connection: the
 * socket's peer address, or, behind `trustedProxies` proxies of our own
 * deployment that each append the address they were connected from to
 * X-Forwarded-For, the entry the outermost of them appended. Everything before
 * that entry was sent by the caller and is never read, so a caller cannot pick
 * its own address by sending headers. With no trusted proxy (the default, and
 * the emulator) the header is ignored altogether.
 */
export function callerAddress(raw: ConnectionInfo | undefined, trustedProxies = 0): string {
  // Nearest first: the connection itself, then the header's entries from its end.
  const hops: string[] = [raw?.socket?.remoteAddress ?? "unknown"];
  if (trustedProxies > 0) {
    const forwarded = raw?.headers?.["x-forwarded-for"];
    const header = Array.isArray(forwarded) ? forwarded.join(",") : (forwarded ?? "");
    const entries = header
      .split(",")
      .map((entry) => entry.trim())
      .filter((entry) => entry !== "");
    hops.push(...entries.reverse());
  }
  return hops[Math.min(trustedProxies, hops.length - 1)]!;
}
