#!/usr/bin/env bash
# The folder check itself, on small made-up trees: it passes on folders in order and fails,
# saying why, on each kind of violation.
set -euo pipefail

check="$(dirname "$0")/workbench_folders_check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree in order: main.cpp on the shell, the shell on two screens, the screens on common.
makeTree() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree/workbench"/{common,chartables,setup,shell,rawdata}
  cd "$work/tree/workbench"
  echo '#include <string>' >common/floor.hpp
  echo '#include "workbench/common/floor.hpp"' >chartables/list.hpp
  echo '#include "workbench/common/floor.hpp"' >setup/form.hpp
  echo '#include "workbench/common/floor.hpp"' >rawdata/editor.hpp
  printf '#include "workbench/chartables/list.hpp"\n#include "workbench/setup/form.hpp"\n' \
    >shell/menu.cpp
  echo '#include "workbench/shell/menu.hpp"' >main.cpp
  cd - >/dev/null
}

# expect NAME EXIT-CODE TEXT-IN-OUTPUT: runs the check on the tree as it is now.
expect() {
  local output code=0
  output=$("$check" "$work/tree" 2>&1) || code=$?
  if [[ $code != "$2" || $output != *"$3"* ]]; then
    echo "FAIL $1: exit $code, output:"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

makeTree
expect "folders in order" 0 "in order: common"

makeTree
echo '  #  include "workbench/shell/menu.hpp"' >>"$work/tree/workbench/setup/form.hpp"
expect "a screen includes shell/" 1 "setup/form.hpp:2: the screen folder setup includes shell/"

makeTree
echo '#include "workbench/rawdata/editor.hpp"' >>"$work/tree/workbench/common/floor.hpp"
expect "common includes a screen" 1 "common, the floor, includes the folder rawdata"

makeTree
echo '#include "workbench/rawdata/editor.hpp"' >>"$work/tree/workbench/chartables/list.hpp"
echo '#include "workbench/setup/form.hpp"' >>"$work/tree/workbench/rawdata/editor.hpp"
echo '#include "workbench/chartables/list.hpp"' >>"$work/tree/workbench/setup/form.hpp"
expect "a loop through three screens" 1 "include each other in a loop"

makeTree
echo '#include "../shell/menu.hpp"' >>"$work/tree/workbench/setup/form.hpp"
expect "an include that climbs" 1 "write includes from the project root"

makeTree
rm "$work"/tree/workbench/*/* "$work/tree/workbench/main.cpp"
expect "nothing to read" 1 "no #include lines found"

exit $((failures > 0))
