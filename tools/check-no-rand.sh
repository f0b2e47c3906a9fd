#!/usr/bin/env bash
# Fails when engine or launcher code calls the C library's rand()/srand() outside the engine's random source.
root=${1:-.}
# Plain, std:: and :: calls count; members (a.rand(), p->rand(), Foo::rand()) do not.
hits=$(grep -rnE '(^|[^A-Za-z0-9_:.>]|(^|[^A-Za-z0-9_:])(std)?::)s?rand[[:space:]]*\(' "$root/engine" "$root/launcher" \
        --include='*.cpp' --include='*.h' --include='*.hpp' \
        | grep -v "engine/core/Random\.\(h\|cpp\):" || true)
if [ -n "$hits" ]; then
  echo "rand()/srand() used outside engine/core/Random:"
  echo "$hits"
  exit 1
fi
echo "no stray rand() calls"
