#!/usr/bin/env bash
# ./run as a new user starts it, pointed at this build tree and a working directory of the
# test's own: with no display and no terminal it says so in one line, prints backtest's
# statistics of level 1 and where the chart picture is, and ends with exit code 0; in a real
# terminal (tmux) with a real X display (Xvfb) the workbench starts in the working directory
# and Do chart draws the chart in its window.
# BUILD_DIR, WB_SOURCE_DIR and CHART_WINDOW_CHECK come from CTest. Exit code 77: a tool is
# missing (skipped).
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "$0")/terminal_support.sh" wbrun
require_tools tmux Xvfb fpc

# No display, standard input and output no terminal.
set +e
BUILD_DIR=$BUILD_DIR DEMO_DIR="$work/headless" env -u DISPLAY -u WAYLAND_DISPLAY \
  "$WB_SOURCE_DIR/run" </dev/null >"$work/out" 2>"$work/err"
rc=$?
set -e
[[ $rc == 0 ]] || fail "./run without a display ended with $rc: $(cat "$work/err")"
grep -qx "run: no terminal and no display for the workbench, so backtest draws level 1 of the demo instead:" \
  "$work/out" || fail "no line saying why: $(cat "$work/out")"
grep -q '^TPROF--P.05P  ' "$work/out" || fail "no report of level 1"
grep -q '^\$ GROSS PROFIT\.*= ' "$work/out" || fail "no statistics"
grep -qx "The chart picture: $work/headless/chart.png" "$work/out" || fail "no word of the picture"
[[ $(head -c 8 "$work/headless/chart.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the chart picture is no PNG"
[[ ! -s "$work/err" ]] || fail "it said on standard error: $(cat "$work/err")"

# A terminal and a display: the workbench in the working directory, Do chart in the window.
start_display
tmux -L "$socket" new-session -d -s wb -x 80 -y 25 \
  "DISPLAY=$display SDL_AUDIODRIVER=dummy BUILD_DIR='$BUILD_DIR' DEMO_DIR='$work/demo' '$WB_SOURCE_DIR/run'; echo \$? > '$work/rc'; sleep 60"
screen() { tmux -L "$socket" capture-pane -p -t wb; }
keys() { tmux -L "$socket" send-keys -t wb "$@"; }
wait_for() {  # text [tenths of a second]
  for _ in $(seq "${2:-100}"); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}
built() { ls "$work/demo"/BUILT/*.05? 2>/dev/null | wc -l; }
wait_for "Items to chart" 600
keys Right Right Right; wait_for "Do chart"; keys Enter
DISPLAY=$display "$CHART_WINDOW_CHECK" mapped || fail "the chart window did not open"
# The market, four indicators and TPROF, each for 2024 and 2025.
for _ in $(seq 200); do [[ $(built) == 12 ]] && break; sleep 0.1; done
[[ $(built) == 12 ]] || fail "built: $(ls "$work/demo/BUILT")"
# Each flag is cleared only after its chartable ended: wait for the profit's (record 19) before
# the working directory is copied for the headless chart.
flag() { od -An -tu1 -j "$1" -N1 "$work/demo/OCHRTRE1.SET" 2>/dev/null | tr -d ' '; }
for _ in $(seq 200); do [[ $(flag 397) == 0 ]] && break; sleep 0.1; done
sleep 0.5
cp -a "$work/demo" "$work/copy"
# The real pointer over the chart, until the window shows it browsed there (a move made while
# the chart still draws is undone by the chart's own placing of the pointer).
shown=0
for _ in 1 2 3 4 5 6; do
  DISPLAY=$display "$CHART_WINDOW_CHECK" move 200 150
  if DISPLAY=$display CHECK_SECONDS=3 "$CHART_WINDOW_CHECK" compare "$work/copy" "move:200,150" 2>/dev/null; then
    shown=1
    break
  fi
done
((shown)) || DISPLAY=$display "$CHART_WINDOW_CHECK" compare "$work/copy" "move:200,150" ||
  fail "the window does not show the chart"
# Esc until the window goes (a key the X server never handed over is pressed again).
left=0
for _ in 1 2 3; do
  DISPLAY=$display "$CHART_WINDOW_CHECK" key 0xff1b
  if DISPLAY=$display CHECK_SECONDS=5 "$CHART_WINDOW_CHECK" unmapped 2>/dev/null; then
    left=1
    break
  fi
done
((left)) || fail "Esc did not end the chart"
wait_for "Items to chart"
keys Left Left Left; wait_for "Quit"; keys q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/rc" 2>/dev/null) == 0 ]] || fail "the workbench did not end with exit code 0"
echo "./run: 2 passed, 0 failed"
