#!/usr/bin/env bash
# quoteimport in a real terminal (tmux): the key wait takes one key whole, an arrow key's
# escape sequence included, without echo and without leaving any of it for the editor; the
# editor (OEDIT.EDI) then gets the terminal and " STOCKS.DAT"; the terminal is given back in
# its own mode, also after Ctrl+C in the wait, and the stock's raw data file holds the quote
# byte for byte.
# QUOTEIMPORT, FAKE_UTIL and OEDIT name the programs (from CTest). Exit code 77: no tmux.
set -euo pipefail

source "$(dirname "$0")/terminal_support.sh" qitest
require_tools tmux

install -m 755 "$OEDIT" "$work/OEDIT.EDI"
printf 'AB---- 1000 1130\n' > "$work/STOCKS.DAT"
printf 'A,2/2/24,11:08,1,2,0.5,4\nA,2/2/24,9:59,9,9,9,9\nEND\n' > "$work/AB.LNK"
# The editor notes its file, whether it has the terminal, and any key left over for it.
cat > "$work/editor.sh" <<'EOF'
#!/usr/bin/env bash
leftover=""
read -r -s -t 0.3 -n 1 leftover || true
[[ -t 0 ]] && tty=tty || tty=notty
echo "$1 $tty [$leftover]" > EDITOR.LOG
EOF
chmod +x "$work/editor.sh"

open_terminal 80 25 \
  "cd '$work' && VISUAL= EDITOR='$work/editor.sh' QUOTEIMPORT_UTIL='$FAKE_UTIL' \
   SDL_AUDIODRIVER=dummy '$QUOTEIMPORT' 05; echo \$? > rc.tmp; stty -a > stty.txt; \
   mv rc.tmp rc; sleep 30"

screen() { tmux -L "$socket" capture-pane -p -t wb; }
wait_for() {
  for _ in $(seq 100); do screen | grep -q -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}

wait_for "PRESS ANY KEY TO VIEW STOCKS SELECTED.....(THEN PRESS ESC TO CONTINUE)"
[[ ! -e "$work/EDITOR.LOG" ]] || fail "the editor started before a key was pressed"
tmux -L "$socket" send-keys -t wb Up
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.1; done
[[ -s "$work/rc" ]] || fail "quoteimport did not end"
[[ $(cat "$work/rc") == 0 ]] || fail "exit code $(cat "$work/rc")"

[[ $(cat "$work/EDITOR.LOG") == "STOCKS.DAT tty []" ]] ||
  fail "the editor saw: $(cat "$work/EDITOR.LOG")"
expected=$'PRESS ANY KEY TO VIEW STOCKS SELECTED.....(THEN PRESS ESC TO CONTINUE)\nSTOCKNUMBER= 1\n+NEW--\n\nCREATED FILE "AB----24.05R"\n             ------- DONE -------'
[[ $(screen | sed -n '11,16p') == "$expected" ]] || fail "rows 11-16 are not the run's lines"
grep -qw -- -echo "$work/stty.txt" && fail "the terminal was left without echo"
grep -qw -- -icanon "$work/stty.txt" && fail "the terminal was left without line input"

# 192402021108 (the century is always 19), then 1, 2, 0.5 and 4 as 6-byte reals.
bytes=$(od -An -tx1 -v "$work/AB----24.05R" | tr -d ' \n')
[[ $bytes == 0c313932343032303231313038810000000000820000000000800000000000830000000000 ]] ||
  fail "raw data file bytes: $bytes"
[[ -e "$work/AB----24.OLD" && ! -e "$work/AB.05T" && ! -e "$work/AB.05M" ]] ||
  fail "backup, converted or extract file not as expected: $(ls "$work")"

# Ctrl+C in the key wait ends the program before the editor, with the terminal's mode back.
mkdir "$work/stopped"
cp "$work/STOCKS.DAT" "$work/OEDIT.EDI" "$work/stopped/"
# The shell that runs it catches Ctrl+C itself (it gets one too) and goes on to look.
cat > "$work/stopped/run.sh" <<EOF
trap : INT
VISUAL= EDITOR='$work/editor.sh' '$QUOTEIMPORT' 05
echo \$? > rc.tmp
stty -a > stty.txt
mv rc.tmp rc
sleep 30
EOF
open_terminal 80 25 "cd '$work/stopped' && bash run.sh"
wait_for "PRESS ANY KEY TO VIEW STOCKS SELECTED"
tmux -L "$socket" send-keys -t wb C-c
for _ in $(seq 100); do [[ -s "$work/stopped/rc" ]] && break; sleep 0.1; done
[[ $(cat "$work/stopped/rc" 2>/dev/null) == 130 ]] || fail "after Ctrl+C: exit $(cat "$work/stopped/rc")"
[[ ! -e "$work/stopped/EDITOR.LOG" ]] || fail "the editor started after Ctrl+C"
grep -qw -- -echo "$work/stopped/stty.txt" && fail "Ctrl+C left the terminal without echo"
grep -qw -- -icanon "$work/stopped/stty.txt" && fail "Ctrl+C left the terminal without line input"
echo "quoteimport in tmux: 2 passed, 0 failed"
