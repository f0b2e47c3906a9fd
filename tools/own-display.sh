#!/usr/bin/env bash
# Runs a command on a virtual display (1920x1080) of its own, which ends with it: no other program's
# window can take its pointer or its focus. The server picks its own free number (-displayfd), so
# displays started at the same time never clash. Answers the command's exit status. A display that
# does not start is said with the words tools/gl-retry.sh retries on.
set -uo pipefail

dir="$(mktemp -d)"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"' EXIT

# The server writes its number and a newline once it takes connections.
for _ in $(seq 1 400); do
  if [ "$(wc -l <"$dir/display")" -ge 1 ]; then
    break
  fi
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-display: Xvfb did not start: $(tr '\n' ' ' <"$dir/log") [no GL context from the display]" >&2
    exit 1
  fi
  sleep 0.05
done
number="$(head -n 1 "$dir/display")"
if [ -z "$number" ]; then
  echo "own-display: Xvfb gave no display number in 20 s [no GL context from the display]" >&2
  exit 1
fi

DISPLAY=":$number" "$@"
