#!/usr/bin/env bash
# The demo set-up makes a working directory the workbench can run in: the demo market when
# no CSV is given, the user's bars with --csv, six levels whose windows follow the quotes;
# and it keeps what is there on a second run. BUILD_DIR and WB_SOURCE_DIR come from CTest.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }
setup() { "$WB_SOURCE_DIR/scripts/setup-demo" "$@"; }

# A length-prefixed field of level k's settings record (230 bytes): offset, capacity.
field() {
  local at=$((($1 - 1) * 230 + $2)) length
  length=$(od -An -tu1 -j "$at" -N 1 OSYSSET.SET | tr -d ' ')
  dd if=OSYSSET.SET bs=1 skip=$((at + 1)) count="$length" 2>/dev/null
}
# The chart list entries 1..20 of level k, blank-separated, empty ones left out.
entries() {
  local e at length
  for e in $(seq 1 20); do
    at=$((($1 - 1) * 286 + (e - 1) * 13))
    length=$(od -An -tu1 -j "$at" -N 1 OCHRTLST.SET | tr -d ' ')
    ((length == 0)) || printf '%s ' "$(dd if=OCHRTLST.SET bs=1 skip=$((at + 1)) count="$length" 2>/dev/null)"
  done
}
quote_records() { echo $(($(stat -c %s "$1") / 37)); }

# Out of the box: the demo market, generated, over two calendar years.
out=$(setup "$work/demo")
[[ $out == *"Working directory ready: $work/demo"*"generated"* ]] || fail "setup said: $out"
[[ $out == *"Programs to run by hand"*"$BUILD_DIR/bin/"* ]] || fail "no word of the programs: $out"
cd "$work/demo"
for f in OEDIT.EDI TPC.EXE; do [[ -x $f ]] || fail "$f is not an executable"; done
[[ -f OHELP.HLP ]] || fail "no help text"
[[ $(stat -c %s OSYSSET.SET) == 1380 ]] || fail "OSYSSET.SET is not six records"
[[ $(stat -c %s OCHRTLST.SET) == 1716 ]] || fail "OCHRTLST.SET is not six records"
[[ $(od -An -tu1 ORLESET.SET | tr -d " ") == 1 ]] || fail "level 1 is not the current level"
[[ -f CHARTS/MACD---P.05I && -x CHARTS/MACD---C.05I ]] || fail "samples not in place"
for y in 24 25; do
  size=$(stat -c %s "DATA/SP_M--$y.05R")
  (( size > 0 && size % 37 == 0 )) || fail "DATA/SP_M--$y.05R is not a file of quote records"
done
(( $(quote_records DATA/SP_M--24.05R) == 261 * 78 )) || fail "not the 261 weekdays after New Year of 78 bars in 2024"
grep -q generated DATA/README.TXT || fail "the data is not said to be generated"
first_stamp=$(dd if=DATA/SP_M--24.05R bs=1 skip=1 count=12 2>/dev/null)
[[ $first_stamp == 202401020935 ]] || fail "the first bar ends at $first_stamp, not 2024-01-02 09:35"

expected=(
  "SP_M---P.05M|MACD---P.05I VOLITL-P.05I MOVEAV-P.05I STOCAS-P.05I SP_M---P.05M TPROF--P.05P |GENERATED: TPROF"
  "SP_M---P.05M|MACD---P.05I SP_M---P.05M MPROF--P.05P |GENERATED: MPROF"
  "SP_M---P.05M|MOMETM-P.05I EMV----P.05I SP_M---P.05M MOPROF-P.05P |GENERATED: MOPROF"
  "SP_M---P.05M|MOVEAV-P.05I SP_M---P.05M MVPROF-P.05P |GENERATED: MVPROF"
  "SP_M---P.05M|VOLITL-P.05I SP_M---P.05M VPROF--P.05P |GENERATED: VPROF"
  "SP_M---P.05M|STOCAS-P.05I SP_M---P.05M STPROF-P.05P |GENERATED: STPROF"
)
for level in 1 2 3 4 5 6; do
  IFS='|' read -r _ list description <<<"${expected[level - 1]}"
  [[ $(entries "$level") == "$list" ]] || fail "level $level lists $(entries "$level")"
  [[ $(field "$level" 0) == "$description" ]] || fail "level $level is called $(field "$level" 0)"
  [[ $(field "$level" 21)-$(field "$level" 30) == 20240102-20250630 ]] ||
    fail "level $level runs $(field "$level" 21)-$(field "$level" 30)"
  [[ $(field "$level" 39)-$(field "$level" 44)/$(field "$level" 49)-$(field "$level" 54) == \
    0935-1600/0935-1555 ]] || fail "level $level has other time windows"
  [[ $(field "$level" 185)/$(field "$level" 188) == 05/./TPC.EXE ]] || fail "level $level increment or compiler"
done
for program in SP_M---C.05M MACD---C.05I TPROF--C.05P; do
  [[ -x CHARTS/$program ]] || fail "no compiled $program"
done

# wbsettings: the indicators given replace the level's, the rest stays.
"$BUILD_DIR/tools/workdir/wbsettings" --level 3 --indicator-chartable STOCAS-P.05I \
  --indicator-chartable EMV----P.05I >/dev/null
[[ $(entries 3) == "STOCAS-P.05I EMV----P.05I SP_M---P.05M MOPROF-P.05P " ]] ||
  fail "wbsettings left level 3 with $(entries 3)"
[[ $(field 3 0) == "GENERATED: MOPROF" ]] || fail "wbsettings changed what it was not given"

# The installed compiler finds its unit beside it.
rm -f CHARTS/MACD---P.EXE
./TPC.EXE /E CHARTS/ CHARTS/MACD---P.05I >/dev/null || fail "TPC.EXE did not compile"
[[ -x CHARTS/MACD---P.EXE ]] || fail "no compiled MACD---P.EXE"

# A second run keeps the user's changes.
echo "my notes" > OHELP.HLP
before=$(md5sum OSYSSET.SET DATA/SP_M--24.05R)
setup "$work/demo" >/dev/null
[[ $(cat OHELP.HLP) == "my notes" ]] || fail "the help text was overwritten"
[[ $(md5sum OSYSSET.SET DATA/SP_M--24.05R) == "$before" ]] || fail "settings or quotes were overwritten"

# Another CSV for a directory that has quotes already: refused, nothing changed.
csv="$WB_SOURCE_DIR/samples/tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv"
if message=$(setup "$work/demo" --csv "$csv" 2>&1); then fail "a second quote file was taken"; fi
[[ $message == *"already holds quotes of SP_M"*"setup-demo NEWDIR --csv"* ]] || fail "refusal said: $message"
[[ $(md5sum OSYSSET.SET DATA/SP_M--24.05R) == "$before" ]] || fail "the refusal changed files"
[[ ! -e DATA/SP_M--18.05R ]] || fail "the refused file was imported"

# The user's bars: the levels' windows follow them; the same file again is no conflict.
cd "$work"
setup "$work/mine" --csv "$csv" >/dev/null
cd "$work/mine"
[[ -f DATA/SP_M--18.05R && -f DATA/SP_M--19.05R ]] || fail "the CSV's years are not there"
grep -q "imported from $csv" DATA/README.TXT || fail "the CSV is not named as the source"
for level in 1 6; do
  [[ $(field "$level" 21)-$(field "$level" 30) == 20181220-20190103 ]] ||
    fail "level $level runs $(field "$level" 21)-$(field "$level" 30), not the CSV's days"
  [[ $(field "$level" 39)-$(field "$level" 44) == 0935-1600 ]] || fail "level $level market window"
done
[[ $(field 1 0) == "CSV 2018-19 TPROF" ]] || fail "level 1 is called $(field 1 0)"
setup "$work/mine" --csv "$csv" >/dev/null || fail "the same CSV again was refused"

# Bad use: a clear word and nothing made.
if setup "$work/bad" --csv "$work/nothing.csv" 2>/dev/null; then fail "a missing CSV was taken"; fi
if setup "$work/bad" --bogus 2>/dev/null; then fail "an unknown option was taken"; fi
[[ ! -e $work/bad ]] || fail "bad use made a directory"
echo "setup-demo: 1 passed, 0 failed"
