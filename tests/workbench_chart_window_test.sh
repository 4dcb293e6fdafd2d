#!/usr/bin/env bash
# Do chart in the real workbench, in a real terminal (tmux, 80x25) with the chart window on a
# real X display (Xvfb), in a working directory made by scripts/setup-demo: the pick builds
# the demo level's chartables (the compiled samples, as child programs) while the terminal
# shows the cleared text screen, the window opens and shows what the same chart draws
# headless (read back from the X server), Esc in the window ends the chart and hides the
# window, the menu comes back, and a second Do chart runs no chartable. Quit exits 0.
# WORKBENCH, CHART_WINDOW_CHECK and BUILD_DIR come from CTest. Exit code 77: a tool is missing.
set -euo pipefail
export LC_ALL=C.UTF-8

source "$(dirname "$0")/terminal_support.sh" wbchart
require_tools tmux Xvfb fpc
root=$(cd "$(dirname "$0")/.." && pwd)

wd="$work/wd"
DATA_CSV="$root/samples/tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv" \
  "$root/scripts/setup-demo" "$wd" >/dev/null
# Level 1 charts 2019 with MACD and its profit rule MPROF.
(cd "$wd" && "$BUILD_DIR/tools/workdir/wbsettings" --level 1 --days 20190102 20191231 \
  --indicator-chartable MACD---P.05I --profit-chartable MPROF--P.05P >/dev/null)

start_display
check() { DISPLAY=$display "$CHART_WINDOW_CHECK" "$@"; }
# Esc in the window until it goes (a key the X server never handed over is pressed again; one
# that came late waits in the hidden window and is flushed by the next chart's start).
leave_chart() {
  for _ in 1 2 3; do
    check key $escape
    CHECK_SECONDS=5 check unmapped 2>/dev/null && return 0
  done
  return 1
}
# The real pointer to (X, Y) until the window shows the chart of DIR browsed there: a move made
# while the chart still draws is undone by the chart's own placing of the pointer, so it is
# made again.
browsed_at() {
  local x=$1 y=$2 dir=$3
  for _ in 1 2 3 4 5 6; do
    check move "$x" "$y"
    CHECK_SECONDS=3 check compare "$dir" "move:$x,$y" 2>/dev/null && return 0
  done
  check compare "$dir" "move:$x,$y"
}

open_terminal 80 25 \
  "cd '$wd' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH'; echo \$? > '$work/rc'; sleep 60"

screen() { tmux -L "$socket" capture-pane -p -t wb; }
keys() { tmux -L "$socket" send-keys -t wb "$@"; }
wait_for() {  # text
  for _ in $(seq 100); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}
built() { ls "$wd"/BUILT/*.05? 2>/dev/null | wc -l; }
escape=0xff1b
page_up=0xff55

wait_for "Items to chart"
[[ $(built) == 0 ]] || fail "chart data before the first chart"
keys Right Right Right; wait_for "Do chart"; keys Enter

check mapped || fail "the chart window did not open"
# The market, MACD and MPROF, each for 2019.
for _ in $(seq 100); do [[ $(built) == 3 ]] && break; sleep 0.1; done
[[ $(built) == 3 ]] || fail "built: $(ls "$wd/BUILT")"
# Each flag is cleared only after its chartable ended: wait for the last (the profit's) before
# the working directory is copied for the headless chart.
flag() { od -An -tu1 -j "$1" -N1 "$wd/OCHRTRE1.SET" 2>/dev/null | tr -d ' '; }
for _ in $(seq 200); do [[ $(flag 17) == 0 && $(flag 377) == 0 && $(flag 397) == 0 ]] && break; sleep 0.1; done
! screen | grep -qF "Items to chart" || fail "the menu stayed on the terminal during the chart"

# The window shows the chart as the headless screen draws it, from a copy of the working
# directory as the chart left it (times kept, so nothing needs building there).
sleep 0.5
cp -a "$wd" "$work/copy"
# The real pointer moves over the market pane: the cross-hairs and readouts follow it.
browsed_at 200 150 "$work/copy" || fail "the window does not show the browsed chart"
# PgUp scrolls by half a screen; the hairs come back under the pointer.
check key $page_up
if ! CHECK_SECONDS=4 check compare "$work/copy" "move:200,150 PgUp" 2>/dev/null; then
  # A key the X server never handed to the window leaves the chart as it was: press it again
  # then, and only then.
  CHECK_SECONDS=1 check compare "$work/copy" "move:200,150" 2>/dev/null && check key $page_up
  check compare "$work/copy" "move:200,150 PgUp" || fail "the window does not show the scroll"
fi

leave_chart || fail "Esc did not end the chart"
wait_for "Items to chart"
[[ $(od -An -tu1 -j 273 -N1 "$wd/OCHRTLST.SET" | tr -d ' ') == 6 ]] &&
  [[ $(dd if="$wd/OCHRTLST.SET" bs=1 skip=274 count=6 2>/dev/null) == LISTOK ]] ||
  fail "the chart list's status is not LISTOK"

# A second Do chart: nothing to build, the same chart; Esc again.
stamps=$(stat -c %Y.%y "$wd"/BUILT/*)
keys Enter
check mapped || fail "the chart window did not open again"
browsed_at 300 100 "$work/copy" || fail "the second chart differs"
[[ $(stat -c %Y.%y "$wd"/BUILT/*) == "$stamps" ]] || fail "the second chart rebuilt something"
leave_chart || fail "Esc did not end the second chart"

wait_for "Items to chart"
keys Left Left Left; wait_for "Quit"; keys q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/rc" 2>/dev/null) == 0 ]] || fail "the workbench did not end with exit code 0"

# MACD "recompiled" into a program that fails as the runtime reports a failure.
printf '#!/bin/sh\necho " BAD BUILD - HALT=2"\nexit 2\n' > "$wd/CHARTS/MACD---C.05I"
rm -f "$work/rc"
open_terminal 80 25 \
  "cd '$wd' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH'; echo \$? > '$work/rc'; sleep 60"
wait_for "Items to chart"
keys Right Right Right; wait_for "Do chart"; keys Enter
wait_for "##### PRESS ENTER TO CONTINUE #####"
# An empty line, then the prompt.
[[ -z $(screen | sed -n 2p) && $(screen | sed -n 3p) == "            ##### PRESS ENTER TO CONTINUE #####" ]] ||
  fail "the prompt is not an empty line below the chartable's line"
[[ $(screen | sed -n 1p) == " BAD BUILD - HALT=2" ]] || fail "what the chartable said is not shown"
check mapped || fail "the window went before Enter"
keys Enter
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/rc" 2>/dev/null) == 8 ]] || fail "a fatal chart error ended with $(cat "$work/rc")"
[[ $(od -An -tu1 -j 17 -N1 "$wd/OCHRTRE1.SET" | tr -d ' ') == 1 ]] ||
  fail "MACD's flag was not left set"
echo "Do chart in the window: 1 passed, 0 failed"
