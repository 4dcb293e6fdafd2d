#!/usr/bin/env bash
# The chartable screens, the DOS shell and help of the workbench in a real terminal (tmux,
# 80x25) with a real X display (Xvfb), in a working directory made by scripts/setup-demo:
# Add chartables offers the demo's chartables and inserts one, NEW writes a source that the
# editor opens and the real compiler driver compiles and installs, the DOS shell's cd moves
# the prompt and EXIT comes back to the working directory, Help opens the help text.
# WORKBENCH and BUILD_DIR come from CTest. Exit code 77 says a tool is missing (skipped).
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen's box characters count as one column each

source "$(dirname "$0")/terminal_support.sh" wbcharts
require_tools tmux Xvfb fpc
root=$(cd "$(dirname "$0")/.." && pwd)

wd="$work/wd"
DATA_CSV="$root/samples/tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv" \
  "$root/scripts/setup-demo" "$wd" >/dev/null
# Level 2 of the demo charts MACD and its profit rule MPROF: the workbench starts on it.
printf '\002' > "$wd/ORLESET.SET"

# The editor stand-in notes what it was given and where, and ends with exit code 3.
cat > "$work/editor" <<EOF
#!/bin/sh
echo "\$* in \$(pwd)" >> "$work/edited"
exit 3
EOF
chmod +x "$work/editor"

start_display

tmux -L "$socket" new-session -d -s wb -x 80 -y 25 \
  "cd '$wd' && DISPLAY=$display SDL_AUDIODRIVER=dummy VISUAL='$work/editor' '$WORKBENCH'; echo \$? > '$work/rc'; sleep 60"

screen() { tmux -L "$socket" capture-pane -p -t wb; }
row() { screen | sed -n "$1p"; }
keys() { tmux -L "$socket" send-keys -t wb "$@"; }
wait_for() {  # text [tenths of a second]
  for _ in $(seq "${2:-100}"); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}
# The growing boxes are drawn step by step: wait for the text the screen shows last.
wait_row() {  # row text
  for _ in $(seq 100); do row "$1" | grep -qF -- "$2" && return 0; sleep 0.1; done
  fail "row $1 never showed: $2"
}
entry() {  # the chart list entry n of level 2
  local at=$((286 + ($1 - 1) * 13))
  local length
  length=$(od -An -tu1 -j "$at" -N1 "$wd/OCHRTLST.SET" | tr -d ' ')
  dd if="$wd/OCHRTLST.SET" bs=1 skip=$((at + 1)) count="$length" 2>/dev/null
}

wait_for "Items to chart"

# Add chartables: the demo's chart, then STOCAS inserted before MACD.
keys Right; wait_for "Add chartables"; keys Enter
wait_row 21 "MPROF--P.05P"
wait_row 10 "MACD---P.05I"
[[ $(row 7) == *"SP_M---P.05M  ║◄ MARKET"* ]] || fail "the market entry: $(row 7)"
keys Enter; wait_for "CHARTABLE TYPE"
keys i; wait_for "PRESS SPACE BAR FOR MORE DETAIL"
for name in EMV----P.05I MACD---P.05I STOCAS-P.05I VOLITL-P.05I; do
  screen | grep -qF "$name" || fail "the picker does not offer $name"
done
keys Right Right Right Right Enter
wait_for "YOU CHOSE FILE ---( STOCAS-P.05I )--- ARE YOU SURE? Y"
keys Enter
wait_row 11 "MACD---P.05I"
[[ $(entry 1) == STOCAS-P.05I && $(entry 2) == MACD---P.05I ]] ||
  fail "the list holds $(entry 1), $(entry 2)"
# The type menu stood over columns 31..48; nothing of it stays behind the list.
[[ $(row 12 | cut -c31-44) == "              " ]] || fail "the type menu stayed: $(row 12)"
keys Escape; wait_for "CHARTABLE TYPE"; keys Escape
wait_for "Add chartables"

# Edit chartables, Chartables: NEW indicator MINE, edited, compiled and installed.
keys Right; wait_for "Raw data"; keys Enter
wait_for "SELECT CHARTABLE TO EDIT & COMPILE"
wait_for "Quit"
keys n; wait_for "YOU CHOSE   !!! NEW !!!   NOW SELECT TYPE."
keys i; wait_for "ENTER NEW CHARTABLE NAME"
keys mine Enter
wait_for "PRESS SPACE BAR FOR MORE DETAIL"
[[ $(grep -c $'\r$' "$wd/CHARTS/MINE---P.05I") == 15 ]] || fail "the new source is not the template"
keys Right Right Enter
wait_for "YOU CHOSE FILE ---( MINE---P.05I )--- ARE YOU SURE? Y"
keys Enter
wait_for "DO YOU WANT TO COMPILE THE CHARTABLE ? Y"
[[ $(cat "$work/edited") == "CHARTS/MINE---P.05I in $wd" ]] || fail "the editor got: $(cat "$work/edited")"
keys Enter
wait_for "SELECT CHARTABLE TO EDIT & COMPILE" 600
[[ -x "$wd/CHARTS/MINE---C.05I" ]] || fail "no compiled MINE---C.05I"
[[ ! -e "$wd/CHARTS/MINE---P.EXE" ]] || fail "the compiler output was not renamed"
wait_for "Quit"
keys q; wait_for "Raw data"

# The DOS shell: cd moves the prompt; EXIT returns to the working directory, where Help & info
# finds its text.
keys Left Left; wait_for "Dos Shell"; keys d
wait_for "Temporarily in DOS ("
wait_for "$wd>"
keys "cd CHARTS" Enter; wait_for "$wd/CHARTS>"
keys "  exit  " Enter
wait_for "Help & info"
: > "$work/edited"
keys h
for _ in $(seq 100); do [[ -s "$work/edited" ]] && break; sleep 0.1; done
[[ $(cat "$work/edited") == "OHELP.HLP in $wd" ]] || fail "help opened: $(cat "$work/edited")"

wait_for "Quit"
keys q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/rc" 2>/dev/null) == 0 ]] || fail "the workbench did not end with exit code 0"
echo "chartables, DOS shell and help in tmux: 1 passed, 0 failed"
