#!/usr/bin/env bash
# Runs a GL test command and, when it fails saying that the display made it no context, runs it again
# (three tries in all): the virtual display cannot always make one under heavy load. Any other
# failure answers at once with the command's exit status. The GL test fixtures say it with these
# words (tests/support/GLTestContext.h), as does tools/own-display.sh when its display does not start.
set -uo pipefail

marker='[no GL context from the display]'
tries=3
out="$(mktemp)"
trap 'rm -f "$out"' EXIT

for try in $(seq 1 "$tries"); do
  "$@" 2>&1 | tee "$out"
  status=${PIPESTATUS[0]}
  if [ "$status" -eq 0 ] || ! grep -qF -- "$marker" "$out"; then
    exit "$status"
  fi
  if [ "$try" -lt "$tries" ]; then
    echo "gl-retry: no GL context on try $try of $tries, running it again"
  fi
done
exit "$status"
