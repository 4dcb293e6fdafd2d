#!/usr/bin/env bash
# What the workbench costs while it waits in its main menu: processor time and wake-ups of
# each of its threads over a while (60 s unless given), in a real terminal (tmux) with a real
# X display (Xvfb), in a fresh working directory.
#
#   bench/workbench_idle.sh [seconds]
#
# BUILD_DIR: the build tree (default build/default). SDL_AUDIODRIVER: the sound driver the
# workbench gets (default dummy, which plays into nothing but runs like a sound card's).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/default}
seconds=${1:-60}
cmake --build "$build" --target workbench >/dev/null
export WORKBENCH=$build/workbench/workbench
source "$root/tests/terminal_support.sh" wbidle
require_tools tmux Xvfb
start_display 1024x768x24

tmux -L "$socket" new-session -d -s wb -x 100 -y 30 \
  "cd '$work' && DISPLAY=$display SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy} exec '$WORKBENCH'"
for _ in $(seq 100); do
  tmux -L "$socket" capture-pane -p -t wb | grep -q "LEVEL=" && break
  sleep 0.1
done
pid=$(tmux -L "$socket" list-panes -t wb -F '#{pane_pid}')
[[ -n $pid && -d /proc/$pid ]] || fail "the workbench is not running"
sleep 2  # start-up over

ticks=$(getconf CLK_TCK)
# utime + stime of the process, and per thread: name, voluntary and involuntary switches.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
threads() {
  for task in /proc/"$pid"/task/*; do
    printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ < "$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status")" \
      "$(awk '/^nonvoluntary_ctxt_switches/ {print $2}' "$task/status")"
  done
}
before_cpu=$(cpu_ticks)
threads > "$work/threads.before"
sleep "$seconds"
after_cpu=$(cpu_ticks)
threads > "$work/threads.after"

echo "workbench idle in its main menu for $seconds s (SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}):"
awk -v t="$((after_cpu - before_cpu))" -v hz="$ticks" -v s="$seconds" \
  'BEGIN { printf "  processor time %.2f s, %.3f %% of a core\n", t / hz, 100 * t / hz / s }'
echo "  wake-ups per second, by thread:"
join <(sort "$work/threads.before") <(sort "$work/threads.after") |
  awk -v s="$seconds" '{ printf "    %-16s %8.1f\n", $2, ($5 + $6 - $3 - $4) / s }'
