#!/usr/bin/env bash
# The program as a desktop program, beside a bare SDL2 program in the same run, on a virtual X display
# of 1920 x 1080 (Xvfb):
#   start-up  - from the start to the window mapped and to the first complete frame on the screen
#               (the last change of the screen before it stays still), over several runs each;
#   idle      - the share of one core each uses while it sits idle, over a span of seconds;
#   the end   - how each ended on SIGTERM.
# The bare program is measured twice: through the window's own surface (as the game draws now) and
# through SDL's default renderer.
#
#   scripts/measure-desktop.sh [build folder] [runs] [idle seconds]
#
# Needs Xvfb (scripts/install-deps.sh) and the build's mg_screen_watch and mg_bare_sdl (the
# benchmarks, built by default). Prints a table and writes it to <build>/artifacts/bench/desktop.txt.
set -euo pipefail

build=${1:-build}
runs=${2:-7}
idle=${3:-20}
watch=$build/bench/mg_screen_watch
bare=$build/bench/mg_bare_sdl
game=$build/app/mossgrove
for f in "$watch" "$bare" "$game"; do
  [ -x "$f" ] || { echo "measure-desktop: $f is missing; build the default preset first" >&2; exit 66; }
done
command -v Xvfb >/dev/null || { echo "measure-desktop: Xvfb is missing (scripts/install-deps.sh)" >&2; exit 69; }

# A display of our own, so nothing else draws on it.
n=90
while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$work"' EXIT
export DISPLAY=:$n
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "measure-desktop: Xvfb did not start" >&2; exit 69; }
export MOSSGROVE_DATA_DIR=$(cd "$build/data" && pwd)

field() { sed -n "s/.*$1=\([^ ]*\).*/\1/p"; }
# stats <numbers...>: median min max
stats() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {printf "%6.0f %6.0f %6.0f", a[int((NR+1)/2)], a[1], a[NR]}'; }

declare -A mapped frame ends
names=("bare SDL2 (window surface)" "bare SDL2 (default renderer)" "mossgrove")
run_one() {  # run_one <index> <watch options...> -- <command...>
  local i=$1; shift
  "$watch" "$@"
}
for r in $(seq "$runs"); do
  for i in 0 1 2; do
    case $i in
      0) out=$(run_one 0 -- "$bare") ;;
      1) out=$(run_one 1 -- "$bare" --renderer) ;;
      2) mkdir -p "$work/run$r"; out=$(run_one 2 -- "$game" --dir "$work/run$r") ;;
    esac
    mapped[$i]="${mapped[$i]:-} $(echo "$out" | field mapped_ms)"
    frame[$i]="${frame[$i]:-} $(echo "$out" | field frame_ms)"
    ends[$i]="${ends[$i]:-} $(echo "$out" | field exit)"
  done
done

idle_of() {  # idle_of <command...>: idle share of a core in percent, and the end
  local out
  out=$("$watch" --idle "$idle" -- "$@")
  echo "$(echo "$out" | field idle_cpu_pct) $(echo "$out" | field idle_changes) $(echo "$out" | field exit)"
}
mkdir -p "$work/idle"
idle_bare=$(idle_of "$bare")
idle_game=$(idle_of "$game" --dir "$work/idle")

report=$(
  echo "Xvfb 1920x1080x24, $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  printf '%-30s %22s %22s  %s\n' "start-up (ms)" "mapped med/min/max" "frame med/min/max" "SIGTERM ends"
  for i in 0 1 2; do
    # shellcheck disable=SC2086
    printf '%-30s %22s %22s  %s\n' "${names[$i]}" "$(stats ${mapped[$i]})" "$(stats ${frame[$i]})" \
      "$(printf '%s\n' ${ends[$i]} | sort | uniq -c | awk '{printf "%s x%s ", $2, $1}')"
  done
  echo
  printf '%-30s %14s %14s  %s\n' "idle over ${idle} s" "% of a core" "screen changes" "SIGTERM ends"
  read -r c ch e <<<"$idle_bare"
  printf '%-30s %14s %14s  %s\n' "${names[0]}" "$c" "$ch" "$e"
  read -r c ch e <<<"$idle_game"
  printf '%-30s %14s %14s  %s\n' "${names[2]}" "$c" "$ch" "$e"
)
echo "$report"
mkdir -p "$build/artifacts/bench"
echo "$report" >"$build/artifacts/bench/desktop.txt"
