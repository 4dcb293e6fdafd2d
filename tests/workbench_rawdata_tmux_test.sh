#!/usr/bin/env bash
# The raw data editor of the workbench in a real terminal (tmux, 80x25) with a real X display
# (Xvfb): Edit chartables, Raw data, Create NEW data file for 1991 under the default level
# (day start 19910612, market 06:30 to 13:15, five-minute data) makes SP_M--91.05R, the
# record editor takes three records typed in append mode, F10 leaves; Edit existing data file
# shows the file in the chart window and Esc there opens the record editor on the record under
# the cross-hairs; after Esc and Quit the file holds exactly the three 37-byte records typed.
# WORKBENCH names the program (from CTest). Exit code 77 says a tool is missing (skipped).
set -euo pipefail
export LC_ALL=C.UTF-8  # the screen's box characters count as one column each

source "$(dirname "$0")/terminal_support.sh" wbraw
require_tools tmux Xvfb python3
start_display

wd="$work/wd"
mkdir "$wd"
tmux -L "$socket" new-session -d -s wb -x 80 -y 25 \
  "cd '$wd' && DISPLAY=$display SDL_AUDIODRIVER=dummy '$WORKBENCH'; echo \$? > '$work/rc'; sleep 30"

screen() { tmux -L "$socket" capture-pane -p -t wb; }
row() { screen | sed -n "$1p"; }
keys() { tmux -L "$socket" send-keys -t wb "$@"; }
wait_for() {  # text
  for _ in $(seq 200); do screen | grep -qF -- "$1" && return 0; sleep 0.05; done
  fail "never showed: $1"
}
wait_row() {  # row text
  for _ in $(seq 200); do row "$1" | grep -qF -- "$2" && return 0; sleep 0.05; done
  fail "row $1 never showed: $2"
}
# Presses Escape on the X display through the XTEST extension, as a user at the keyboard would:
# the chart window, which takes the input focus when it shows, gets it.
escape_in_window() {
  DISPLAY=$display python3 - <<'PY'
import ctypes, sys, time
x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xtst = ctypes.cdll.LoadLibrary("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the X display")
code = x11.XKeysymToKeycode(display, 0xFF1B)  # Escape
for down in (1, 0):
    xtst.XTestFakeKeyEvent(display, code, down, 0)
    x11.XFlush(display)
    time.sleep(0.02)
x11.XCloseDisplay(display)
PY
}
# Replaces the value of the form field the cursor is in, then goes to the next field.
field() {
  keys Home
  for _ in $(seq 12); do keys DC; done
  keys "$1" Down
}

wait_for "Items to chart"
keys Right Right; wait_for "Raw data"; keys Down Enter
wait_row 3 "SELECT RAW DATA TO EDIT"
wait_for "Quit"
keys c; wait_for 'ENTER NEW RAW YEAR ie."1991" >> 1991'
keys Enter; wait_row 23 'YEAR IS "1991", NOW CHOOSE A NAME FOR YOUR RAW FILE.'
wait_for "ENTER NEW RAW DATA FILE NAME"
keys sp_m Enter
wait_for "PRESS SPACE BAR FOR MORE DETAIL"
wait_for "SP_M--91.05R"
keys Enter; wait_for "YOU CHOSE FILE ---( SP_M--91.05R )--- ARE YOU SURE? Y"
keys Enter
wait_row 23 '"F10" TO SAVE AND EXIT'
wait_row 2 "SP_M--91.05R 0"
[[ $(row 13) == "1991/06/12-------06:30          0.00      0.00      0.00      0"* ]] ||
  fail "the new file's first record: $(row 13)"

# Three records: the first over the created one, two more appended by PgDn five minutes on.
keys Down; field 385.25; field 386; field 384.5; field 1200
keys NPage; wait_row 2 "SP_M--91.05R 1"
wait_row 12 "1991/06/12       06:30          385.25    386.00    384.50    1200"
[[ $(row 13) == "1991/06/12-------06:35"* ]] || fail "the appended record: $(row 13)"
keys Down; field 386.5; field 387; keys Down; field 2500
keys NPage; wait_row 2 "SP_M--91.05R 2"
field 199106120645; field 386; keys Down; field 385.75; field 3100
keys F10
wait_row 3 "SELECT RAW DATA TO EDIT"
wait_for "Quit"

# Edit existing data file: the file as a chart in the X window; Esc there, with the cross-hairs
# where the chart puts them (the middle, left of the three bars at the right end), lands on
# the first record.
# The key goes to the window through the X test extension (Debian package libxtst6); without
# it this part is left out.
if python3 -c 'import ctypes; ctypes.cdll.LoadLibrary("libXtst.so.6")' 2>/dev/null; then
  keys e; wait_for "PRESS SPACE BAR FOR MORE DETAIL"
  wait_for "SP_M--91.05R"
  keys Enter; wait_for "YOU CHOSE FILE ---( SP_M--91.05R )--- ARE YOU SURE? Y"
  keys Enter
  for _ in $(seq 40); do
    row 23 | grep -qF '"F10" TO SAVE AND EXIT' && break
    escape_in_window || fail "no key could be sent to the X display"
    sleep 0.3
  done
  wait_row 23 '"F10" TO SAVE AND EXIT'
  wait_row 2 "SP_M--91.05R 0"
  [[ $(row 13) == "1991/06/12-------06:30          385.25    386.00    384.50    1200"* ]] ||
    fail "the record picked on the chart: $(row 13)"
  [[ $(row 14) == "1991/06/12       06:35"* ]] || fail "the record after it: $(row 14)"
  keys Escape
  wait_row 3 "SELECT RAW DATA TO EDIT"
  wait_for "Quit"
else
  echo "libXtst is not installed: the chart window part is left out"
fi
keys q; wait_for "Raw data"
keys Left Left; wait_for "Dos Shell"; keys q
for _ in $(seq 100); do [[ -s "$work/rc" ]] && break; sleep 0.05; done
[[ $(cat "$work/rc" 2>/dev/null) == 0 ]] || fail "the workbench did not end with exit code 0"

# The bytes: a count byte 12 and the time stamp, then last, high, low and volume as 6-byte
# reals (exponent byte biased by 129, 39-bit fraction least significant byte first, sign on top).
python3 - "$wd/SP_M--91.05R" <<'PY' || fail "the file's bytes differ"
import math, sys

def real6(v):
    if v == 0:
        return bytes(6)
    m, e = math.frexp(abs(v))  # v = m * 2^e, 0.5 <= m < 1
    fraction = round((m * 2 - 1) * 2**39)
    image = (e - 1 + 129) | fraction << 8 | (1 << 47 if v < 0 else 0)
    return image.to_bytes(6, "little")

def record(stamp, *values):
    return bytes([12]) + stamp.encode() + b"".join(real6(v) for v in values)

expected = (record("199106120630", 385.25, 386, 384.5, 1200) +
            record("199106120635", 386.5, 387, 384.5, 2500) +
            record("199106120645", 386, 387, 385.75, 3100))
actual = open(sys.argv[1], "rb").read()
if actual != expected:
    print("expected", expected.hex(), "\nactual  ", actual.hex())
    sys.exit(1)
PY
echo "raw data editor in tmux: 1 passed, 0 failed"
