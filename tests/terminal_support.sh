# Sourced by the tests that drive a program in a real terminal (tmux) with a real X display
# (Xvfb), with a name for the test's own tmux server as its argument. Gives a scratch
# directory $work (removed at exit, with the tmux server and the display), `fail`, which
# shows the terminal's screen, `require_tools`, `start_display`, which sets $display, and
# `open_terminal`, which (re)opens the session wb.

work=$(mktemp -d)
socket="$1-$$"
display=""
cleanup() {
  tmux -L "$socket" kill-server 2>/dev/null || true
  [[ -n "${xvfb_pid:-}" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  tmux -L "$socket" capture-pane -p -t wb 2>/dev/null >&2 || true
  exit 1
}

# Exit code 77 tells CTest the test was skipped.
require_tools() {
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
  done
}

# Xvfb picks a free display itself and reports its number, so parallel tests never clash.
start_display() {
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768x24}" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.1; done
  [[ -s "$work/display" ]] || fail "Xvfb reported no display"
  display=":$(tr -d '[:space:]' < "$work/display")"
}

# Opens the session wb, columns by rows, running the command; a session wb still open is
# closed first. A second session that lives as long as the server keeps the server up while
# wb is replaced: closing the last session stops the server, and a client that reaches it
# in that moment fails with "server exited unexpectedly".
open_terminal() {  # columns, rows, command
  tmux -L "$socket" has-session -t keep 2>/dev/null ||
    tmux -L "$socket" new-session -d -s keep -x 80 -y 25 "sleep 3600"
  tmux -L "$socket" kill-session -t wb 2>/dev/null || true
  tmux -L "$socket" new-session -d -s wb -x "$1" -y "$2" "$3"
}
