#!/usr/bin/env bash
# wbsettings looks at its whole command line before it touches a file: --help, an unknown
# option and an option without its value leave an empty working directory empty, and one
# that is good makes the settings, list and level files.
# WBSETTINGS names the program (from CTest).
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

check_untouched() {  # expected exit code, then the arguments
  local expected=$1 rc=0
  shift
  (cd "$work" && "$WBSETTINGS" "$@" > out.txt 2>&1) || rc=$?
  [[ $rc == "$expected" ]] || fail "$*: exit $rc"
  rm -f "$work/out.txt"
  [[ -z $(ls -A "$work") ]] || fail "$*: left $(ls -A "$work")"
}
check_untouched 0 --help
check_untouched 0 --level 2 --help
check_untouched 1 --bogus
check_untouched 1 --level 3 --days 19910102
check_untouched 1 --description

(cd "$work" && "$WBSETTINGS" --level 2 --description "TWO" > /dev/null) || fail "a good line failed"
for file in ORLESET.SET OSYSSET.SET OCHRTLST.SET; do
  [[ -s "$work/$file" ]] || fail "a good line made no $file"
done
echo "wbsettings options: passed"
