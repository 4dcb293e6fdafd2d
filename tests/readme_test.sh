#!/usr/bin/env bash
# The README's commands as written, on what a fresh clone holds: the repository's files
# (linked into a scratch folder), this build tree as build/default, and ../shared beside it.
# Every ```sh block runs in turn from the clone's top folder, with no display and no
# terminal, except the line ./test (what it runs is this test suite). BUILD_DIR and
# WB_SOURCE_DIR come from CTest. Exit code 77: shared/data is not beside the repository, or
# the sources are no git checkout.
set -euo pipefail

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

shared="$WB_SOURCE_DIR/../shared"
if [[ ! -d $shared/data ]]; then
  common=$(git -C "$WB_SOURCE_DIR" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  shared="$(dirname "$common")/../shared"
fi
[[ -f $shared/data/SPY_5min_2018-2020.csv ]] || { echo "no shared/data beside the repository"; exit 77; }

# The clone: every file git knows (as it is now), the build tree, the shared data.
clone="$work/repo"
files=$(git -C "$WB_SOURCE_DIR" ls-files) || { echo "the sources are no git checkout"; exit 77; }
while IFS= read -r file; do
  [[ -e "$WB_SOURCE_DIR/$file" ]] || continue  # deleted, not yet committed
  mkdir -p "$clone/$(dirname "$file")"
  ln -s "$WB_SOURCE_DIR/$file" "$clone/$file"
done <<<"$files"
mkdir -p "$clone/build"
ln -s "$BUILD_DIR" "$clone/build/default"
ln -s "$(cd "$shared" && pwd)" "$work/shared"
export BUILD_DIR  # ./run builds this tree instead of configuring the default preset anew

# The README's sh blocks, one file each.
awk -v dir="$work" '
  /^```sh$/ { n++; inside = 1; next }
  /^```/ { inside = 0; next }
  inside { print > (dir "/block" n ".sh") }
' "$clone/README.md"
blocks=$(ls "$work"/block*.sh | wc -l)
((blocks >= 5)) || fail "only $blocks sh blocks in the README"

for n in $(seq 1 "$blocks"); do
  grep -v '^\./test\b' "$work/block$n.sh" > "$work/run$n.sh"
  (cd "$clone" && env -u DISPLAY -u WAYLAND_DISPLAY bash -euo pipefail "$work/run$n.sh") \
    </dev/null >"$work/out$n" 2>&1 || fail "README block $n: $(cat "$work/block$n.sh")
$(tail -n 20 "$work/out$n")"
done

# What the blocks should have said and made.
grep -q "^The chart picture: $clone/demo/chart.png" "$work/out1" || fail "./run: $(cat "$work/out1")"
grep -q '^\$ GROSS PROFIT' "$work/out2" || fail "the chartable made by hand: $(cat "$work/out2")"
[[ -x $clone/demo/CHARTS/SLOWMA-C.05I && -f $clone/demo/BUILT/SLOWMA24.05I ]] ||
  fail "SLOWMA was not compiled and built"
grep -q '^\$ GROSS PROFIT' "$work/out3" || fail "the SPY directory: $(cat "$work/out3")"
[[ -f $clone/spy/BUILT/TPROF-20.05P ]] || fail "the SPY directory's level 1 was not built"
grep -q "0 NEW" "$work/out4" || fail "the second import: $(cat "$work/out4")"
[[ $(grep -c '^level [1-6]: -\?[0-9]' "$work/out5") == 6 ]] || fail "the loop: $(cat "$work/out5")"
grep -q '^open_time,close_time,side,open_value,close_value,result,steps$' "$work/out5" ||
  fail "no trade list: $(cat "$work/out5")"
echo "README: $blocks blocks passed"
