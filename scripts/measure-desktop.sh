#!/usr/bin/env bash
# The program as a desktop program, beside a bare SDL2 program in the same run, on virtual X displays
# of 1920 x 1080 (Xvfb), in every mode a game is played in:
#   start-up  - from the start to the window mapped and to the first complete frame on the screen
#               (the last change of the screen before it stays still), over several runs each; then,
#               for Solitaire, PBEM and a live game (one copy hosting and one joining on 127.0.0.1,
#               each on a display of its own), from the player's Ok in "Startup Options" (keys
#               pressed through XTEST, as a player presses them) to the board on the screen;
#   idle      - the share of one core each uses while it sits idle, over a span of seconds: at
#               "Startup Options", in each mode's deployment, while the host waits for the other player
#               to join, and while a live session is open and the other copy is the one to play;
#   the end   - how each ended on SIGTERM.
# The bare program is measured twice: through the window's own surface (as the game draws now) and
# through SDL's default renderer.
#
#   scripts/measure-desktop.sh [build folder] [runs] [idle seconds]
#
# Needs Xvfb (scripts/install-deps.sh) and the build's mg_screen_watch and mg_bare_sdl (the
# benchmarks, built by default). Prints a table and writes it to <build>/artifacts/bench/desktop.txt;
# the screen at the program's first complete frame goes to <build>/artifacts/desktop/first-frame.png,
# and each mode's board as it first stands to <build>/artifacts/desktop/<mode>-board.png.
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
game=$(cd "$(dirname "$game")" && pwd)/$(basename "$game")

# Displays of our own, so nothing else draws on them: one per copy of a live game.
work=$(mktemp -d)
xvfbs=()
cleanup() {
  for p in "${xvfbs[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
start_display() {  # start_display <first number to try>: prints the display's number
  local n=$1
  while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
  Xvfb :$n -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  echo "$n $!"
}
read -r da pa <<<"$(start_display 90)"
xvfbs+=("$pa")
read -r db pb <<<"$(start_display $((da + 1)))"
xvfbs+=("$pb")
for d in $da $db; do
  for _ in $(seq 100); do
    DISPLAY=:$d xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  DISPLAY=:$d xdpyinfo >/dev/null 2>&1 || { echo "measure-desktop: Xvfb did not start" >&2; exit 69; }
done
export DISPLAY=:$da
export MOSSGROVE_DATA_DIR=$(cd "$build/data" && pwd)
art=$(cd "$build" && pwd)/artifacts
mkdir -p "$art/desktop" "$art/bench"

field() { sed -n "s/.*[ ^]$1=\([^ ]*\).*/\1/p" | head -1; }
fieldall() { echo " $1" | field "$2"; }
# stats <numbers...>: median min max
stats() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {if (NR == 0) {printf "%6s %6s %6s", "-", "-", "-"} else printf "%6.0f %6.0f %6.0f", a[int((NR+1)/2)], a[1], a[NR]}'; }
ends_of() { printf '%s\n' "$@" | sort | uniq -c | awk '{printf "%s x%s ", $2, $1}'; }
ppm_to_png() {  # ppm_to_png <ppm> <png>
  [ -s "$1" ] && command -v python3 >/dev/null || return 0
  python3 - "$1" "$2" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
magic, size, depth, pixels = data.split(b'\n', 3)
w, h = map(int, size.split())
rows = b''.join(b'\0' + pixels[y * w * 3:(y + 1) * w * 3] for y in range(h))
def chunk(kind, body):
    return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
open(sys.argv[2], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                             chunk(b'IDAT', zlib.compress(rows, 6)) + chunk(b'IEND', b''))
PY
}
fresh() { rm -rf "$work/$1"; mkdir -p "$work/$1"; echo "$work/$1"; }

# What the keys do in "Startup Options" (its focus starts on "New Game"; Solitaire, Soviet and the
# campaign are checked): PBEM is one up from Solitaire; the joiner of a live game plays German.
pbem_keys=Tab,Up
join_keys=Tab,Tab,Down
port=$((47900 + RANDOM % 500))

# A live game: the host waits for the joiner, both copies meet, exchange the scenario and come to the
# Soviet (host's) deployment; the German copy waits. <idle> 0 measures the times only.
live() {  # live <idle seconds> <shots 0|1>: prints the host's line, then the joiner's
  local s=$1 shots=$2 h j
  h=$(fresh host)
  j=$(fresh join)
  port=$((port + 1))
  local hwait=() hthink=() jthink=()
  if [ "$s" != 0 ]; then
    hwait=(--step "waitjoin:idle=$s")
    hthink=(--step "think:idle=$s")
    jthink=(--step "thinkjoin:idle=$s")
  fi
  local hshot=() jshot=()
  if [ "$shots" = 1 ]; then
    hshot=(--step "x:shot=$work/interactive-host-board.ppm")
    jshot=(--step "x:shot=$work/interactive-join-board.ppm")
  fi
  rm -f "$work/joinable" "$work/host-done" "$work/join-done"
  DISPLAY=:$da "$watch" --limit 60 --step opts:keys=Return "${hwait[@]}" --step "r:touch=$work/joinable" \
    --step board:change=30 "${hshot[@]}" --step deploy:change=15 "${hthink[@]}" \
    --step "d:touch=$work/host-done" --step "w:await=$work/join-done" \
    -- "$game" --dir "$h" --host 127.0.0.1 --port "$port" >"$work/host.out" &
  local hw=$!
  for _ in $(seq 600); do
    [ -e "$work/joinable" ] && break
    sleep 0.1
  done
  DISPLAY=:$db "$watch" --limit 60 --step side:keys=$join_keys --step opts:keys=Return "${jshot[@]}" \
    --step deploy:change=15 "${jthink[@]}" \
    --step "d:touch=$work/join-done" --step "w:await=$work/host-done" \
    -- "$game" --dir "$j" --join 127.0.0.1 --port "$port" >"$work/join.out"
  wait "$hw" || true
  cat "$work/host.out" "$work/join.out"
}

declare -A val
add() { val[$1]="${val[$1]:-} $2"; }  # add <row> <number>: one more figure of a row
sum() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "" || a < 0 || b < 0) print ""; else printf "%.0f", a + b}'; }
minus() { awk -v a="$1" -v b="$2" 'BEGIN {if (a == "" || b == "") print ""; else printf "%.0f", a - b}'; }
for r in $(seq "$runs"); do
  out=$("$watch" -- "$bare")
  add bare.frame "$(fieldall "$out" frame_ms)"; add bare.mapped "$(fieldall "$out" mapped_ms)"; add bare.end "$(fieldall "$out" exit)"
  out=$("$watch" -- "$bare" --renderer)
  add rend.frame "$(fieldall "$out" frame_ms)"; add rend.mapped "$(fieldall "$out" mapped_ms)"; add rend.end "$(fieldall "$out" exit)"
  shot=(--step "x:keys=Return")
  [ "$r" = 1 ] && shot=(--shot "$work/first-frame.ppm" --step "x:keys=Return" --step "y:shot=$work/solitaire-board.ppm")
  out=$("$watch" "${shot[@]}" -- "$game" --dir "$(fresh sol)")
  f=$(fieldall "$out" frame_ms); b=$(fieldall "$out" x_ms)
  add game.frame "$f"; add game.mapped "$(fieldall "$out" mapped_ms)"; add game.end "$(fieldall "$out" exit)"
  add sol.board "$b"; add sol.total "$(sum "$f" "$b")"
  shot=()
  [ "$r" = 1 ] && shot=(--step "y:shot=$work/pbem-board.ppm")
  out=$("$watch" --step "nav:keys=$pbem_keys" --step x:keys=Return "${shot[@]}" -- "$game" --dir "$(fresh pbem)")
  f=$(fieldall "$out" frame_ms); b=$(fieldall "$out" x_ms)
  add pbem.board "$b"; add pbem.total "$(sum "$f" "$b")"; add pbem.end "$(fieldall "$out" exit)"
  lines=$(live 0 "$([ "$r" = 1 ] && echo 1 || echo 0)")
  hl=$(echo "$lines" | sed -n 1p); jl=$(echo "$lines" | sed -n 2p)
  # The host's board comes when the joiner's Ok has reached it: timed from that key.
  add host.board "$(minus "$(fieldall "$hl" board_at)" "$(fieldall "$jl" opts_from)")"
  add host.total "$(sum "$(fieldall "$hl" frame_ms)" "$(fieldall "$hl" opts_ms)")"
  add join.board "$(fieldall "$jl" opts_ms)"
  add join.total "$(sum "$(fieldall "$jl" frame_ms)" "$(fieldall "$jl" opts_ms)")"
  # The scenario exchange, from the joiner's Ok to the deployment on the screen of each copy.
  add host.deploy "$(minus "$(fieldall "$hl" deploy_at)" "$(fieldall "$jl" opts_from)")"
  add join.deploy "$(minus "$(fieldall "$jl" deploy_at)" "$(fieldall "$jl" opts_from)")"
  add live.end "$(fieldall "$hl" exit)"; add live.end "$(fieldall "$jl" exit)"
done
for m in first-frame solitaire-board pbem-board interactive-host-board interactive-join-board; do
  ppm_to_png "$work/$m.ppm" "$art/desktop/$m.png"
done

# Idle, each state as a player leaves it.
idle_line() {  # idle_line <name> <watcher output> <label>: "name|cpu|changes|end"
  echo "$1|$(fieldall "$2" "$3_cpu_pct")|$(fieldall "$2" "$3_changes")|$(fieldall "$2" exit)"
}
idles=()
out=$("$watch" --idle "$idle" -- "$bare")
idles+=("bare SDL2 (window surface)|$(fieldall "$out" idle_cpu_pct)|$(fieldall "$out" idle_changes)|$(fieldall "$out" exit)")
out=$("$watch" --idle "$idle" -- "$game" --dir "$(fresh idle)")
idles+=("\"Startup Options\"|$(fieldall "$out" idle_cpu_pct)|$(fieldall "$out" idle_changes)|$(fieldall "$out" exit)")
out=$("$watch" --step x:keys=Return --step y:keys=Return --step "i:idle=$idle" -- "$game" --dir "$(fresh sol)")
idles+=("$(idle_line "Solitaire, deployment" "$out" i)")
out=$("$watch" --step "nav:keys=$pbem_keys" --step x:keys=Return --step y:keys=Return --step "i:idle=$idle" \
  -- "$game" --dir "$(fresh pbem)")
idles+=("$(idle_line "PBEM, deployment" "$out" i)")
lines=$(live "$idle" 0)
hl=$(echo "$lines" | sed -n 1p); jl=$(echo "$lines" | sed -n 2p)
idles+=("$(idle_line "live host, waiting for a join" "$hl" waitjoin)")
idles+=("$(idle_line "live host, its deployment" "$hl" think)")
idles+=("$(idle_line "live join, the other's turn" "$jl" thinkjoin)")

report=$(
  echo "Xvfb 1920x1080x24, $runs runs each, $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
  echo
  printf '%-34s %20s %20s  %s\n' "start-up (ms)" "mapped med/min/max" "frame med/min/max" "SIGTERM ends"
  # shellcheck disable=SC2086
  {
    printf '%-34s %20s %20s  %s\n' "bare SDL2 (window surface)" "$(stats ${val[bare.mapped]})" "$(stats ${val[bare.frame]})" "$(ends_of ${val[bare.end]})"
    printf '%-34s %20s %20s  %s\n' "bare SDL2 (default renderer)" "$(stats ${val[rend.mapped]})" "$(stats ${val[rend.frame]})" "$(ends_of ${val[rend.end]})"
    printf '%-34s %20s %20s  %s\n' "mossgrove (\"Startup Options\")" "$(stats ${val[game.mapped]})" "$(stats ${val[game.frame]})" "$(ends_of ${val[game.end]})"
    echo
    printf '%-34s %20s %20s  %s\n' "the board (ms)" "Ok to board" "start + Ok to board" "SIGTERM ends"
    printf '%-34s %20s %20s  %s\n' "Solitaire" "$(stats ${val[sol.board]})" "$(stats ${val[sol.total]})" "$(ends_of ${val[game.end]})"
    printf '%-34s %20s %20s  %s\n' "PBEM" "$(stats ${val[pbem.board]})" "$(stats ${val[pbem.total]})" "$(ends_of ${val[pbem.end]})"
    printf '%-34s %20s %20s  %s\n' "live, host (from the join's Ok)" "$(stats ${val[host.board]})" "-" "$(ends_of ${val[live.end]})"
    printf '%-34s %20s %20s\n' "live, host (Ok to its wait box)" "-" "$(stats ${val[host.total]})"
    printf '%-34s %20s %20s\n' "live, join" "$(stats ${val[join.board]})" "$(stats ${val[join.total]})"
    echo
    printf '%-34s %20s\n' "live deployment (ms)" "from the join's Ok"
    printf '%-34s %20s\n' "host" "$(stats ${val[host.deploy]})"
    printf '%-34s %20s\n' "join" "$(stats ${val[join.deploy]})"
  }
  echo
  printf '%-34s %14s %14s  %s\n' "idle over ${idle} s" "% of a core" "screen changes" "SIGTERM ends"
  for l in "${idles[@]}"; do
    IFS='|' read -r n c ch e <<<"$l"
    printf '%-34s %14s %14s  %s\n' "$n" "$c" "$ch" "$e"
  done
)
echo "$report"
echo "$report" >"$art/bench/desktop.txt"
