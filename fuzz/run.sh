#!/usr/bin/env bash
# Fuzzes every target (or the ones named) for SECONDS each, PARALLEL at a time (default 1),
# starting from the seeds, the shipped files and the kept findings, and prints a table of
# executions and findings. Needs the `fuzz` preset built:
#   cmake --preset fuzz && cmake --build --preset fuzz
#   fuzz/run.sh 5                     # a few seconds each, as CI does
#   PARALLEL=6 fuzz/run.sh 3600       # the long run
#   fuzz/run.sh 60 level format       # some targets
#   RUNS=10000000 PARALLEL=6 fuzz/run.sh 3600   # stop each at 10^7 executions (or the time)
# FUZZ_BIN (build/fuzz/fuzz) and FUZZ_WORK (build/fuzz: corpora, findings, logs) may be set.
# A finding is written to $FUZZ_WORK/findings/<target>/; once fixed, keep it in
# fuzz/regressions/<target>/ so the target's test replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [target...]}
shift
bin=$(realpath -m "${FUZZ_BIN:-build/fuzz/fuzz}")
runs_flag=()
[ -n "${RUNS:-}" ] && runs_flag=(-runs="$RUNS")
all=(level game_configuration workbook server_time server_config host_messages wechat_history
  command_line sim_line rich_text format versus_switch host_text session_script param_set reload)
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
parallel=${PARALLEL:-1}

# Targets that keep one game World for the whole run: its state grows from input to input as a
# game's does over a session, so libFuzzer's check after each growing input (a leak search
# over the whole heap) took over half the run. Leaks in the same code are the sanitizer tests'
# to find (ctest --preset fuzz).
keeps_world() {
  case $1 in sim_line | host_messages | reload) return 0 ;; esac
  return 1
}

shipped() {
  case $1 in
    level) echo assets/Levels ;;
    game_configuration) echo assets/game_configuration.json ;;
    workbook) echo assets/GameConfig ;;
  esac
}

run_one() {
  local t=$1 root=$PWD out=$work
  local corpus=$out/corpus/$t findings=$out/findings/$t seeds=() s d extra=() max_len=65536
  if keeps_world "$t"; then extra=(-detect_leaks=0); fi
  # A text of the game is a line of a sheet: 4 KB is far past any, and texts of 64 KB (thousands
  # of items, each rendered) made 10^7 executions take hours.
  if [ "$t" = format ]; then max_len=4096; fi
  mkdir -p "$corpus" "$findings"
  for d in fuzz/seeds/$t fuzz/regressions/$t; do [ -d "$d" ] && seeds+=("$root/$d"); done
  s=$(shipped "$t")
  if [ -n "$s" ] && [ -d "$s" ]; then seeds+=("$root/$s"); fi
  if [ -n "$s" ] && [ -f "$s" ]; then
    mkdir -p "$out/shipped/$t" && cp "$s" "$out/shipped/$t/" && seeds+=("$out/shipped/$t")
  fi
  # -timeout: an input that takes seconds is a hang; -rss_limit_mb/-malloc_limit_mb: an input
  # that makes the parser ask for huge memory is an unbounded allocation. The game's own log
  # is closed (-close_fd_mask); the fuzzer and the sanitizers keep reporting.
  # ASan keeps its default quarantine (256 MB of freed blocks held back to catch a use after
  # free): with it the targets run at 0.4-0.7 GB, well inside the limit. The format target's
  # out-of-memory stops at 2 GB were the formatter's own log (every broken item quoted the whole
  # text: fuzz/regressions/format), not the quarantine, so no option hides such a fault again.
  (cd "$findings" && ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1} "$bin/fuzz_$t" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len="$max_len" \
    -print_final_stats=1 -close_fd_mask=3 "${extra[@]}" "${runs_flag[@]}" "$corpus" "${seeds[@]}") >"$out/$t.log" 2>&1 || true
}

work=$(realpath -m "${FUZZ_WORK:-build/fuzz}")
mkdir -p "$work/corpus"
running=0
for t in "${targets[@]}"; do
  [ -x "$bin/fuzz_$t" ] || { echo "fuzz: $bin/fuzz_$t is not built (cmake --build --preset fuzz)" >&2; exit 2; }
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then wait -n || true; running=$((running - 1)); fi
done
wait

failed=0
printf '%-20s %14s %8s %10s %s\n' target executions exec/s corpus findings
for t in "${targets[@]}"; do
  log=$work/$t.log
  runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  rate=$(grep -ao 'stat::average_exec_per_sec: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -1 || true)
  units=$(ls "$work/corpus/$t" | wc -l)
  found=$(find "$work/findings/$t" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \) | wc -l)
  if [ -z "$runs" ] || [ "$found" -gt 0 ]; then failed=1; fi
  printf '%-20s %14s %8s %10s %s\n' "$t" "${runs:-?}" "${rate:-?}" "$units" "$found"
  if [ -z "$runs" ] || [ "$found" -gt 0 ]; then tail -30 "$log" | sed "s/^/  $t: /"; fi
done
exit $failed
