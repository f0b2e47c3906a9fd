#!/usr/bin/env bash
# Runs the frame, pair-pass, sound-bank, store, enemy-frame, physics and particle benchmarks on two
# Release bench builds back to back and prints the load average and one table of before / after /
# ratio per figure.
#
#   tools/bench/compare-p2.sh BEFORE_BUILD_DIR [AFTER_BUILD_DIR]
#
# A build dir is what `make build-bench` makes (build/bench); AFTER defaults to this tree's build/bench.
# The two builds take turns: REPS rounds (default 5) of every benchmark, before then after, and each
# figure is the median of its rounds, so a change in the machine's load falls on both sides alike.
# The GL frame plays its 60 frames in each of REPS_GL rounds (default 1) under a virtual display.
# The ratio is before ÷ after: above 1 means the after build costs less. KEEP=1 keeps the raw output.
set -euo pipefail

here="$(cd "$(dirname "$0")/../.." && pwd)"
before="${1:?usage: $0 BEFORE_BUILD_DIR [AFTER_BUILD_DIR]}"
after="${2:-$here/build/bench}"
reps="${REPS:-5}"
reps_gl="${REPS_GL:-1}"
out="$(mktemp -d -t compare-p2.XXXXXX)"
[ -n "${KEEP:-}" ] && echo "== raw output kept in $out" >&2 || trap 'rm -rf "$out"' EXIT

# program : benchmark filter : GL (1: under a virtual display, REPS_GL rounds)
runs=(
  "bench_frame_gl:^BM_LevelOneFrameGL/:1"
  "bench_scene:^BM_LevelOneFrameWithoutGL$:0"
  "bench_world:^BM_PairPassMovers/:0"
  "bench_world:^BM_PhysicsUpdate/:0"
  "bench_audio:^BM_LoadBankOfBuses/:0"
  "bench_ecs:^(BM_StorePass|BM_StorePassTwoTypes|BM_Update|BM_Create|BM_Churn10Percent)/:0"
  "bench_ecs:^BM_GetComponentById$:0"
  "bench_behaviour_tree:^BM_HundredEnemiesFrame/:0"
  "bench_particles:^BM_ParticleDrawQueue/:0"
)

for side in before after; do
  dir="${!side}"
  for run in "${runs[@]}"; do
    program="${run%%:*}"
    if [ ! -x "$dir/bench/$program" ]; then
      echo "no $dir/bench/$program: build it with make build-bench" >&2
      exit 1
    fi
  done
done

run_one() { # build dir, program, filter, GL, output file
  local dir="$1" program="$2" filter="$3" gl="$4" file="$5"
  local args=(--benchmark_filter="$filter" --benchmark_format=json --benchmark_out_format=json --benchmark_out="$file")
  if [ "$gl" = 1 ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "$dir/bench/$program" "${args[@]}" >/dev/null 2>"$file.log"
  else
    "$dir/bench/$program" "${args[@]}" >/dev/null 2>"$file.log"
  fi
}

echo "== uptime before the runs: $(uptime)"
for ((round = 1; round <= reps; ++round)); do
  i=0
  for run in "${runs[@]}"; do
    IFS=':' read -r program filter gl <<<"$run"
    i=$((i + 1))
    if [ "$gl" = 1 ] && [ "$round" -gt "$reps_gl" ]; then
      continue
    fi
    for side in before after; do
      dir="${!side}"
      file="$out/$side.$i.$round.json"
      echo "-- round $round, $side: $program $filter" >&2
      if ! run_one "$dir" "$program" "$filter" "$gl" "$file" || [ ! -s "$file" ]; then
        echo "$program failed on the $side build:" >&2
        tail -20 "$file.log" >&2
        exit 1
      fi
    done
  done
done
echo "== uptime after the runs:  $(uptime)"
echo "== before: $before"
echo "== after:  $after"
echo

python3 - "$out" <<'PY'
import glob, json, statistics, sys

out = sys.argv[1]

def load(side):
    """Benchmark name -> list of its entries over the rounds, in the order they first ran."""
    found = {}
    for path in sorted(glob.glob(f"{out}/{side}.*.json"), key=lambda p: [int(x) for x in p.split(".")[-3:-1]]):
        with open(path) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type", "iteration") == "iteration":  # not a fitted complexity
                found.setdefault(b.get("run_name", b["name"]), []).append(b)
    return found

# Which figures a benchmark shows: (label, field, unit, scale); a unit of None is the time unit.
TIMES = [("wall", "real_time", None, 1.0)]
FIGURES = {
    "BM_LevelOneFrameGL": [("processor", "cpu_time", None, 1.0), ("wall", "real_time", None, 1.0),
                           ("draws", "draws_per_frame", "", 1.0), ("clears", "clears_per_frame", "", 1.0),
                           ("allocations", "allocs_per_frame", "", 1.0)],
    "BM_LevelOneFrameWithoutGL": [("wall", "real_time", None, 1.0), ("allocations", "allocs_per_frame", "", 1.0)],
    "BM_HundredEnemiesFrame": [("wall", "real_time", None, 1.0), ("allocations", "allocs/frame", "", 1.0)],
    "BM_PhysicsUpdate": [("wall", "real_time", None, 1.0), ("per body", "time_per_body", "ns", 1e9)],
    "BM_ParticleDrawQueue": [("wall", "real_time", None, 1.0), ("per particle", "time_per_particle", "ns", 1e9)],
}

def value(entries, field, scale):
    """The median over the rounds, or (None, why not)."""
    if not entries:
        return None, "missing"
    errors = [e.get("error_message", "error") for e in entries if e.get("error_occurred")]
    if errors:
        return None, errors[0]
    if any(field not in e for e in entries):
        return None, "no " + field
    return statistics.median(float(e[field]) for e in entries) * scale, None

before, after = load("before"), load("after")
rows = []
for name in list(before) + [n for n in after if n not in before]:
    b, a = before.get(name), after.get(name)
    for label, field, unit, scale in FIGURES.get(name.split("/")[0], TIMES):
        bv, be = value(b, field, scale)
        av, ae = value(a, field, scale)
        if unit is None:
            unit = (b or a)[0].get("time_unit", "")
        rows.append((name, label, unit, bv, be, av, ae, min(len(b or []), len(a or []))))

def show(v, err):
    if v is None:
        return err
    return f"{v:.4g}" if abs(v) < 1e4 else f"{v:.0f}"

print("| benchmark | figure | unit | before | after | ratio (before ÷ after) | rounds |")
print("|---|---|---|---|---|---|---|")
for name, label, unit, bv, be, av, ae, rounds in rows:
    if bv is not None and av is not None and av != 0:
        ratio = f"{bv / av:.2f}×"
    elif bv == 0 and av == 0:
        ratio = "="
    else:
        ratio = "–"
    print(f"| {name} | {label} | {unit} | {show(bv, be)} | {show(av, ae)} | {ratio} | {rounds} |")

# Growth of the pair pass: 400 movers against 50, in each build.
for side, found in (("before", before), ("after", after)):
    small, _ = value(found.get("BM_PairPassMovers/50"), "real_time", 1.0)
    large, _ = value(found.get("BM_PairPassMovers/400"), "real_time", 1.0)
    if small and large:
        print(f"\nPair pass, {side}: 400 movers cost {large / small:.1f}x 50 movers")
PY
