#!/usr/bin/env bash
# Fails when a tracked C++ file under engine/, launcher/, tests/ or bench/ differs from .clang-format.
# Fix with: tools/check-format.sh --fix
set -uo pipefail
root=.
fix=0
for arg in "$@"; do
  if [ "$arg" = "--fix" ]; then fix=1; else root=$arg; fi
done
cd "$root" || exit 1
if ! command -v clang-format >/dev/null 2>&1; then
  echo "clang-format is not installed (tools/install-deps.sh installs it)"
  exit 1
fi
list() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z 'engine/*.h' 'engine/*.cpp' 'launcher/*.h' 'launcher/*.cpp' 'tests/*.h' 'tests/*.cpp' \
      'bench/*.h' 'bench/*.cpp'
  else
    find engine launcher tests bench \( -name '*.h' -o -name '*.cpp' \) -print0
  fi
}
if [ "$fix" -eq 1 ]; then
  list | xargs -0 clang-format -i
  exit 0
fi
bad=$(list | xargs -0 clang-format --dry-run 2>&1 | grep -oE '^[^: ]+\.(h|cpp):[0-9]+:[0-9]+: (warning|error)' \
      | cut -d: -f1 | sort -u)
if [ -n "$bad" ]; then
  echo "not formatted as .clang-format says (tools/check-format.sh --fix):"
  echo "$bad"
  exit 1
fi
echo "every file matches .clang-format"
