#!/usr/bin/env bash
# The workbench in a real terminal (tmux) with a real X display (Xvfb): it starts, shows the
# menu and its status line, and Quit ends it with exit code 0 and the terminal given back;
# a terminal shrinking below 80x25 shows a notice until it is large enough again; without a
# display it stops with the graphics error; with no terminal it checks the settings files and
# stops.
# WORKBENCH names the program (from CTest). Exit code 77 says a tool is missing (skipped).
set -euo pipefail

source "$(dirname "$0")/terminal_support.sh" wbtest
require_tools tmux Xvfb

# Without a display the start ends at once with the graphics error and exit code 1.
set +e
output=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$WORKBENCH" </dev/null 2>/dev/null)
rc=$?
set -e
[[ $rc == 1 ]] || fail "without a display the exit code was $rc"
[[ $output == "Graphics init error: No available video device" ]] ||
  fail "without a display it said: $output"
# What to do instead goes to standard error, in one line (and nothing of SDL's own).
errors=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY "$WORKBENCH" </dev/null 2>&1 >/dev/null) || true
[[ $errors == "workbench: start it under an X display, or run backtest"*"(see README.md)" ]] ||
  fail "without a display it said on standard error: $errors"
[[ ! -e "$work/ORLESET.SET" ]] || fail "the settings were touched before the graphics check"

start_display 1280x1024x24

# With no terminal at all the start-up still checks and makes the settings files: a bad level
# file is said on standard output with exit code 2; good files end at the first key wait.
no_terminal() {
  (cd "$1" && DISPLAY=$display SDL_AUDIODRIVER=dummy setsid -w "$WORKBENCH" </dev/null 2>/dev/null)
}
mkdir "$work/bad" "$work/fresh"
: > "$work/bad/ORLESET.SET"
set +e
output=$(no_terminal "$work/bad"); rc=$?
set -e
[[ $rc == 2 && $output == 'BAD BACKSETUP FILE --- DELETE "ORLESET.SET"' ]] ||
  fail "with no terminal and an empty level file: exit $rc, said: $output"
set +e
output=$(no_terminal "$work/fresh"); rc=$?
set -e
[[ $rc == 1 && $output == $'REWRITING OCHRTLST.SET\nThe workbench needs a terminal'* ]] ||
  fail "with no terminal: exit $rc, said: $output"
[[ $(stat -c %s "$work/fresh/OSYSSET.SET") == 1380 ]] || fail "with no terminal no settings were made"

open_terminal 100 30 \
  "cd '$work' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH'; echo \$? > '$work/rc'; sleep 30"

screen() { tmux -L "$socket" capture-pane -p -t wb; }
wait_for() {
  for _ in $(seq 100); do screen | grep -q -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}

wait_for "Items to chart"
wait_for "LEVEL=1"
screen | grep -q "ESC = EXIT NO CHANGE" || fail "no escape line"
screen | grep -q "Quit" || fail "the System picks are not shown"

tmux -L "$socket" send-keys -t wb q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ -s "$work/rc" ]] || fail "the workbench did not end"
[[ $(cat "$work/rc") == 0 ]] || fail "exit code $(cat "$work/rc")"
[[ $(od -An -tu1 "$work/ORLESET.SET" | tr -d ' ') == 1 ]] || fail "the level was not stored"
[[ $(tmux -L "$socket" display -p -t wb '#{alternate_on}') == 0 ]] || fail "still in the alternate screen"
[[ $(screen | sed -n 12p) == "          Version 1.0"* ]] || fail "the banner is not left on row 12"
[[ $(tmux -L "$socket" display -p -t wb '#{cursor_flag}') == 1 ]] || fail "the cursor stayed hidden"

# A terminal that shrinks below 80x25 under the running workbench shows a notice to enlarge
# it, drops what is typed meanwhile, and the workbench goes on where it was once it is back.
rm -f "$work/rc"
open_terminal 80 25 \
  "cd '$work' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH' 2> '$work/err'; \
   echo \$? > '$work/rc'; sleep 30"
wait_for "Items to chart"
tmux -L "$socket" send-keys -t wb Right
wait_for "Add chartables"
tmux -L "$socket" resize-window -t wb -x 79 -y 24
wait_for "Enlarge the terminal to 80x25 to go on (it is 79x24)"
tmux -L "$socket" send-keys -t wb q  # typed blind: dropped
sleep 0.3
[[ ! -s "$work/rc" ]] || fail "the workbench ended while the terminal was too small"
tmux -L "$socket" resize-window -t wb -x 80 -y 25
wait_for "Add chartables"
screen | grep -q "Enlarge the terminal" && fail "the notice stayed"
tmux -L "$socket" send-keys -t wb Left q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/rc" 2>/dev/null) == 0 ]] || fail "after the terminal was back: exit code $(cat "$work/rc")"
[[ ! -s "$work/err" ]] || fail "it said on standard error: $(cat "$work/err")"
echo "workbench in tmux: 2 passed, 0 failed"
