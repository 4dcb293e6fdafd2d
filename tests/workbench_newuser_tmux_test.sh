#!/usr/bin/env bash
# What a new user tripped over, in a real terminal (tmux, 80x25) with a real X display
# (Xvfb): a first start makes its files and goes straight on to the menu; the menu bar's
# hot letters work as plain letters and as Alt (Esc and the letter at once, as a terminal
# sends it); a refusal rings the terminal's bell; the DOS shell's line takes no more than
# the 79 characters it runs.
# WORKBENCH names the program (from CTest). Exit code 77 says a tool is missing (skipped).
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen's box characters count as one column each

source "$(dirname "$0")/terminal_support.sh" wbnew
require_tools tmux Xvfb
start_display

mkdir "$work/fresh"
command="cd '$work/fresh' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH'; echo \$? > '$work/rc'; sleep 30"
start() {  # the first time a session of its own, then the workbench again in its window
  rm -f "$work/rc"
  if tmux -L "$socket" has-session -t wb 2>/dev/null; then
    tmux -L "$socket" respawn-window -k -t wb:0 "$command"
  else
    tmux -L "$socket" -f /dev/null new-session -d -s wb -x 80 -y 25 "$command"
  fi
}
screen() { tmux -L "$socket" capture-pane -p -t wb:0; }
keys() { tmux -L "$socket" send-keys -t wb:0 "$@"; }
wait_for() {
  for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "never showed: $1"
}
ended_with() {
  for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.05; done
  [[ $(cat "$work/rc" 2>/dev/null) == "$1" ]] || fail "exit code $(cat "$work/rc" 2>/dev/null)"
}

# A first start makes its files and waits for no key: the menu comes straight after what it
# said, and the first key typed is the menu's.
start
wait_for "Items to chart"
[[ -s "$work/fresh/OSYSSET.SET" && -s "$work/fresh/OCHRTLST.SET" ]] || fail "the files were not made"
[[ ! -s "$work/rc" ]] || fail "the workbench ended by itself"

# Hot letters: a heading's letter opens it, a pick's letter takes it; Esc and a letter at
# once is Alt and the letter (tmux sends M-e so).
keys i
wait_for "Delete chartables"
keys e
wait_for "Raw data"
keys M-c
wait_for "Do chart"
keys M-s
wait_for "Profit stats"
keys Escape  # Esc alone still does nothing in the main menu
sleep 0.3
screen | grep -qF "Profit stats" || fail "Esc closed the main menu"

# The DOS shell: 100 characters typed, 79 shown and run.
keys d
wait_for "Temporarily in DOS ("
long="echo $(printf 'x%.0s' $(seq 95))"
keys -l "$long"
sleep 0.3
shown=$(tmux -L "$socket" capture-pane -p -J -t wb:0 | grep -o 'echo x*' | head -n 1)
[[ ${#shown} == 79 ]] || fail "the line shows ${#shown} characters, not 79: $shown"
keys Enter
wait_for "$(printf 'x%.0s' $(seq 74))"
screen | grep -qx "$(printf 'x%.0s' $(seq 74))" || fail "the command did not run as shown"
keys -l "exit"
keys Enter
wait_for "Items to chart"

# A refusal rings the terminal's bell too: Quit's two-tone beep, seen from another window.
tmux -L "$socket" set-option -t wb -g monitor-bell on
tmux -L "$socket" set-option -t wb -g bell-action any
tmux -L "$socket" new-window -d -t wb:1 "sleep 30"
tmux -L "$socket" select-window -t wb:1
sleep 0.5
tmux -L "$socket" select-window -t wb:0  # a visit clears the flag the shell's bells set
tmux -L "$socket" select-window -t wb:1
sleep 0.3
[[ $(tmux -L "$socket" display -p -t wb:0 '#{window_bell_flag}') == 0 ]] || fail "a bell before Quit"
keys q  # the menu is back on System, at Dos Shell
ended_with 0
[[ $(tmux -L "$socket" display -p -t wb:0 '#{window_bell_flag}') == 1 ]] ||
  fail "Quit's beep rang no bell in the terminal"

# A second start made no files: it goes straight to the menu.
tmux -L "$socket" select-window -t wb:0
start
wait_for "Items to chart"
screen | grep -qF "CAN'T OPEN FILE" && fail "a second start said it made files"
keys q
ended_with 0
echo "what a new user tripped over, in tmux: passed"
