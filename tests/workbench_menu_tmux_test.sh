#!/usr/bin/env bash
# The workbench's first start, main menu, status line and setup form in a real terminal
# (tmux, 80x25) with a real X display (Xvfb): the settings files a fresh directory gets, the
# menu's texts and colours, the running clock, the setup form's places, checks, level keys
# and save, and Quit storing the level the next start begins on. Bad settings files end the
# start with their line and exit code 2.
# WORKBENCH names the program (from CTest). Exit code 77 says a tool is missing (skipped).
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen's box characters count as one column each

source "$(dirname "$0")/terminal_support.sh" wbmenu
require_tools tmux Xvfb python3
start_display

# Bad settings files, found before the first key wait, so no terminal is needed for them.
no_terminal() {
  (cd "$1" && DISPLAY=$display SDL_AUDIODRIVER=dummy setsid -w "$WORKBENCH" </dev/null 2>/dev/null)
}
# Six records in the layout every program shares, made by the workbench itself.
mkdir "$work/good"
no_terminal "$work/good" >/dev/null || true
[[ $(stat -c %s "$work/good/OSYSSET.SET") == 1380 ]] || fail "no settings file was made"
bad_case() {  # name, level byte, bytes of OSYSSET.SET, bytes of OCHRTLST.SET, expected line
  local dir="$work/$1"
  mkdir "$dir"
  printf "$2" > "$dir/ORLESET.SET"
  head -c "$3" "$work/good/OSYSSET.SET" > "$dir/OSYSSET.SET"
  [[ $4 == none ]] || head -c "$4" "$work/good/OCHRTLST.SET" > "$dir/OCHRTLST.SET"
  set +e
  output=$(no_terminal "$dir"); rc=$?
  set -e
  [[ $rc == 2 && $output == "$5" ]] || fail "$1: exit $rc, said: $output"
}
bad_case three-records-level-5 '\x05' 690 none 'BAD SYSTEM SETUP FILE... DELETE "OSYSSET.SET"'
bad_case level-0 '\x00' 1380 none 'BAD BACKSETUP FILE --- DELETE "ORLESET.SET"'
bad_case short-list-level-4 '\x04' 1380 858 'BAD LISTFILE -- DELETE "OCHRTLST.SET"'

mkdir "$work/fresh"
start() {  # optional: a redirection of the program's standard input; PREFIX runs it
  rm -f "$work/rc"
  open_terminal 80 25 \
    "cd '$work/fresh' && DISPLAY=$display SDL_AUDIODRIVER=dummy ${PREFIX:-} '$WORKBENCH' ${1:-}; echo \$? > '$work/rc'; sleep 30"
}
screen() { tmux -L "$socket" capture-pane -p -t wb; }
colours() { tmux -L "$socket" capture-pane -p -e -t wb | sed -n "$1p"; }
keys() { tmux -L "$socket" send-keys -t wb "$@"; }
wait_for() {
  for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "never showed: $1"
}
# The text at column, row (both from 1) of the screen.
at() {
  local line
  line=$(screen | sed -n "$2p")
  [[ ${line:$(($1 - 1)):${#3}} == "$3" ]] || fail "not at $1,$2: $3 (the row reads: $line)"
}
ended_with() {
  for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.05; done
  [[ $(cat "$work/rc" 2>/dev/null) == "$1" ]] || fail "exit code $(cat "$work/rc" 2>/dev/null)"
}
# Field text of a record: file, record size, record, field offset.
field() {
  python3 -c 'import sys
data = open(sys.argv[1], "rb").read()
at = int(sys.argv[2]) * int(sys.argv[3]) + int(sys.argv[4])
sys.stdout.write(data[at + 1:at + 1 + data[at]].decode())' "$@"
}

# A fresh directory: the three files with their defaults; level 1's list is to be rebuilt.
start
wait_for "LEVEL=1"
cd "$work/fresh"
here=$(pwd -P)  # as the program sees its working directory
[[ $(od -An -tu1 ORLESET.SET | tr -d ' ') == 1 ]] || fail "the new level file does not hold 1"
[[ $(stat -c %s OSYSSET.SET) == 1380 && $(stat -c %s OCHRTLST.SET) == 1716 ]] ||
  fail "the new settings or list file has the wrong size"
for k in 1 6; do
  [[ $(field OSYSSET.SET 230 $((k - 1)) 0) == "DESCRIPTION FOR $k" ]] || fail "description $k"
done
[[ $(field OSYSSET.SET 230 0 143) == "$here/" && $(field OSYSSET.SET 230 0 188) == "$here/TPC.EXE" ]] ||
  fail "the default paths are not the working directory"
[[ $(field OCHRTLST.SET 286 0 273) == REDOLIST && -z $(field OCHRTLST.SET 286 1 273) ]] ||
  fail "only level 1's list is to be rebuilt"

# The menu bar with its hot keys, the open drop-down, and the status line, in their colours.
at 2 2 "   System      Items to chart         Edit chartables      Chart    "
at 1 5 "║Setup        ║"
at 1 9 "║Quit         ║"
at 1 25 "ESC = EXIT NO CHANGE                LEVEL=1"
esc=$'\e'
[[ $(colours 2) == *"$esc[37m$esc[44m   System    $esc[30m$esc[47m  $esc[97mI$esc[30mtems"* ]] ||
  fail "the bar's colours: $(colours 2)"
[[ $(colours 25) == "$esc[30m$esc[47mESC = EXIT NO CHANGE "* ]] || fail "the status line's colours"
clock=$(screen | sed -n 25p | cut -c68-)
[[ $clock =~ ^1?[0-9]:[0-5][0-9]:[0-5][0-9]\ [ap]\.m\.\ ?$ ]] || fail "the clock reads: $clock"
for _ in $(seq 60); do [[ $(screen | sed -n 25p | cut -c68-) != "$clock" ]] && break; sleep 0.05; done
[[ $(screen | sed -n 25p | cut -c68-) != "$clock" ]] || fail "the clock stands still"

# Esc leaves the menu open; Enter opens the setup form on level 1.
keys Escape
sleep 0.2
at 1 9 "║Quit         ║"
keys Enter
wait_for "LEVEL #1 DESCRIPTION...... DESCRIPTION FOR 1"
at 14 3 "LEVEL #1 DESCRIPTION...... DESCRIPTION FOR 1"
at 13 5 " Back Test from DAY START.. 1991/06/12"
at 13 12 "             to Time END... 13:00"
at 9 18 "RAW Data TIME INCREMENT..  05"
at 17 22 "Enter a description for this level of charting."
at 23 23 'PRESS "F1" .. "F6" TO CHANGE LEVELS'
at 22 24 '"F10" TO SAVE CHANGES & REBUILD CHARTS'
[[ $(colours 3) == *"$esc[97m$esc[41mDESCRIPTION FOR 1   $esc[37m$esc[40m"* ]] ||
  fail "the field being edited is not white on red"

# Unsaved edits are dropped by a level key; the form and the status line show level 3.
keys abc F3
wait_for "LEVEL #3 DESCRIPTION...... DESCRIPTION FOR 3"
wait_for "LEVEL=3"

# A chartables path that does not exist: its message, and the stored values after a key.
keys Down Down Down Down Down Down Down Down Down
for _ in $(seq 40); do keys DC; done
keys /nope/
wait_for "CHARTABLES FILES...... /nope/ "
keys F10
wait_for "ERROR - PATH TO CHARTABLES DOES NOT EXIST - /nope/"
keys x
wait_for 'PRESS "F1" .. "F6" TO CHANGE LEVELS'
shown="$here/"
at 9 16 "    CHARTABLES FILES...... ${shown:0:40}"  # the field is 40 wide

# "cl" in the increment field, saved after a yes: only level 3's record and list change.
cp OSYSSET.SET "$work/settings.before"
cp OCHRTLST.SET "$work/list.before"
keys Down Down Down Down Down Down Down Down Down Down cl
wait_for "RAW Data TIME INCREMENT..  CL"
keys F10
wait_for 'ARE YOU SURE YOU WANT TO SAVE ? N'
at 3 22 'SAVING WILL CAUSE  CHART TO "REBUILD" ARE YOU SURE YOU WANT TO SAVE ? N'
keys y
wait_for "Enter a description for this level of charting."
[[ $(field OSYSSET.SET 230 2 185) == CL ]] || fail "the increment was not saved"
[[ $(cmp -l "$work/settings.before" OSYSSET.SET | wc -l) == 2 ]] ||
  fail "the save changed more than the two letters of the increment"
[[ $(field OCHRTLST.SET 286 2 273) == REDOLIST && $(cmp -l "$work/list.before" OCHRTLST.SET |
  awk '{print int(($1 - 1) / 286)}' | sort -u) == 2 ]] || fail "the save marked the wrong lists"

# Shift+Tab wraps from field 1 to field 12, Up on field 1 stays there; a description typed
# past its 20 places keeps the first 20, upper-cased, and they are the bytes stored.
keys BTab
wait_for 'Write path & name to the compiler'
keys Tab Up Home
wait_for "Enter a description for this level of charting."
keys -l "level three, typed ok"  # the k is one too many
keys BSpace
keys -l "!"
wait_for "DESCRIPTION...... LEVEL THREE, TYPED !"
keys F10
wait_for 'ARE YOU SURE YOU WANT TO SAVE ? N'
keys Y
wait_for "Enter a description for this level of charting."
[[ $(field OSYSSET.SET 230 2 0) == "LEVEL THREE, TYPED !" ]] ||
  fail "the description stored: $(field OSYSSET.SET 230 2 0)"

# Esc back to the menu; the level file changes only at Quit, and the next start is on 3.
keys Escape
wait_for "Items to chart"
[[ $(od -An -tu1 ORLESET.SET | tr -d ' ') == 1 ]] || fail "the level was stored before Quit"
keys q
ended_with 0
[[ $(od -An -tu1 ORLESET.SET | tr -d ' ') == 3 ]] || fail "Quit did not store level 3"
# What stays on the screen after Quit is the banner, still green on black.
at 11 12 "Version 1.0"
[[ $(colours 12) == *"$esc[32mVersion 1.0"* ]] || fail "the banner after Quit: $(colours 12)"
# Standard input redirected away from the terminal: the keys still come from the terminal.
start "</dev/null"
wait_for "LEVEL=3"
keys q
ended_with 0
# With no controlling terminal to take the keys from, the session ends with a line, no crash.
PREFIX="setsid -w" start "</dev/null"
wait_for "The workbench stopped: the terminal's input has ended."
ended_with 1
[[ $(od -An -tu1 ORLESET.SET | tr -d ' ') == 3 ]] || fail "the stored level changed"
echo "workbench menu and setup in tmux: passed"
