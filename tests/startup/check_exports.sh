#!/bin/sh
# Usage: check_exports.sh LIBRARY — passes when the library defines exactly isStartupEnabled and setStartup.
exports=$(nm -D --defined-only "$1" | awk '{print $NF}' | sort | xargs)
if [ "$exports" = "isStartupEnabled setStartup" ]; then
  echo "exports: $exports"
  exit 0
fi
echo "unexpected exports: '$exports'" >&2
exit 1
