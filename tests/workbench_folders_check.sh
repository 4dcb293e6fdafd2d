#!/usr/bin/env bash
# The order of the workbench's folders, read from the #include lines of its sources: common is
# the floor, the screens (chartables, setup, chart, profitstats, rawdata) stand on it, the shell
# (the main menu and start-up) on the screens, main.cpp on top. Fails, naming file and line,
# when a screen includes shell/, when common includes another workbench folder, when an
# include climbs out of its folder with "../", or when folders include each other in a loop
# (directly or through others).
#
#   workbench_folders_check.sh [SOURCE_DIR]     (default: $WB_SOURCE_DIR)
set -euo pipefail

root=${1:-${WB_SOURCE_DIR:?give the source directory}}
cd "$root"
[[ -d workbench ]] || { echo "no workbench folder in $root"; exit 1; }

screens=" chartables setup chart profitstats rawdata "
failed=0
includes=0
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# The folder right under workbench/ a path is in; "(top)" for workbench/main.cpp and the like.
folderOf() {
  local rest=${1#workbench/}
  if [[ $rest == */* ]]; then echo "${rest%%/*}"; else echo "(top)"; fi
}

violation() {
  echo "$1: $2"
  failed=1
}

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  where="$file:${rest%%:*}"
  text=${rest#*:}
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
  includes=$((includes + 1))
  if [[ $target == *../* ]]; then
    violation "$where" "includes \"$target\": write includes from the project root"
    continue
  fi
  [[ $target == workbench/* ]] || continue
  from=$(folderOf "$file")
  to=$(folderOf "$target")
  [[ $from == "$to" ]] && continue
  echo "$from $to" >>"$edges"
  if [[ $screens == *" $from "* && $to == shell ]]; then
    violation "$where" "the screen folder $from includes shell/ ($target)"
  fi
  if [[ $from == common ]]; then
    violation "$where" "common, the floor, includes the folder $to ($target)"
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' workbench \
           --include='*.cpp' --include='*.hpp' --include='*.h' | sort)

# Read nothing, checked nothing: a wrong directory must not pass.
if ((includes == 0)); then
  echo "no #include lines found under $root/workbench"
  exit 1
fi

# tsort orders the folders by their includes; a loop it cannot order it names on stderr.
if ! loop=$(sort -u "$edges" | tsort 2>&1 >/dev/null); then
  echo "the workbench's folders include each other in a loop:"
  grep -v 'input contains a loop' <<<"$loop" | sed 's/^tsort: /  /'
  failed=1
fi

if ((failed)); then
  exit 1
fi
echo "workbench folders in order: $(sort -u "$edges" | tsort | tac | tr '\n' ' ')"
