#!/usr/bin/env bash
# The demo set-up makes a working directory the workbench can run in, and keeps what is
# there on a second run. BUILD_DIR and WB_SOURCE_DIR come from CTest.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

csv="$WB_SOURCE_DIR/samples/tests/testdata/SPY_5min_2018-12-20_2019-01-03.csv"
DATA_CSV="$csv" "$WB_SOURCE_DIR/scripts/setup-demo" "$work/wd" >/dev/null

cd "$work/wd"
for f in OEDIT.EDI TPC.EXE; do [[ -x $f ]] || fail "$f is not an executable"; done
[[ -f OHELP.HLP ]] || fail "no help text"
[[ $(stat -c %s OSYSSET.SET) == 1380 ]] || fail "OSYSSET.SET is not six records"
[[ $(stat -c %s OCHRTLST.SET) == 1716 ]] || fail "OCHRTLST.SET is not six records"
[[ $(od -An -tu1 ORLESET.SET | tr -d " ") == 1 ]] || fail "level 1 is not the current level"
grep -q "SP_M---P.05M" OCHRTLST.SET || fail "no market chartable in the list"
[[ -f CHARTS/MACD---P.05I && -x CHARTS/MACD---C.05I ]] || fail "samples not in place"
for y in 18 19; do
  size=$(stat -c %s "DATA/SP_M--$y.05R")
  (( size > 0 && size % 37 == 0 )) || fail "DATA/SP_M--$y.05R is not a file of quote records"
done

# The installed compiler finds its unit beside it.
rm -f CHARTS/MACD---P.EXE
./TPC.EXE /E CHARTS/ CHARTS/MACD---P.05I >/dev/null || fail "TPC.EXE did not compile"
[[ -x CHARTS/MACD---P.EXE ]] || fail "no compiled MACD---P.EXE"

# A second run keeps the user's changes.
echo "my notes" > OHELP.HLP
before=$(md5sum OSYSSET.SET)
DATA_CSV="$csv" "$WB_SOURCE_DIR/scripts/setup-demo" "$work/wd" >/dev/null
[[ $(cat OHELP.HLP) == "my notes" ]] || fail "the help text was overwritten"
[[ $(md5sum OSYSSET.SET) == "$before" ]] || fail "the settings were overwritten"
echo "setup-demo: 1 passed, 0 failed"
