#!/usr/bin/env bash
# Makes the conflict copies that the unit tests merge and list, with real Syncthing: for each case, machines that
# share the data folder (real instances on loopback, see tests/support/syncthingworld.sh) start from a category Work
# holding Apple, Banana and Cherry, change it through the program's store (tests/helpers/storedriver) while they
# cannot reach each other, and meet again. Once sync has settled, the files every side holds alike (the category, its
# .removed record and the conflict copies Syncthing made of them) go to <case>/kept-<side>/, where <side> is the one
# whose version Syncthing kept as Work: the version changed last, as its ops ran after the others'.
#
#     make-conflict-fixture.sh <storedriver> [case ...]      every case when none is named
set -euo pipefail
export LC_ALL=C
driver=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../../support/syncthingworld.sh"
syncthing_need_tools

# A case: its folder, then ops "<side>:<op>", the op one of "add X", "del X", "edit X Y", "paste X" (the item X put
# back as it was), "move" (every item moved to the category Other).
cases=(
  "added-on-either-side|a:add Fig|b:add Grape"
  "deleted-on-one-side|a:del Banana|b:add Fig"
  "deleted-on-both-sides|a:del Banana|b:del Cherry"
  "same-item-deleted-on-both-sides|a:del Banana|b:del Banana|b:add Fig"
  "edited-on-one-side|a:edit Banana Blueberry|b:add Fig"
  "edited-twice-on-one-side|a:edit Banana Blueberry|a:edit Blueberry Bilberry|b:del Apple"
  "edited-on-both-sides|a:edit Banana Blueberry|b:edit Banana Boysenberry"
  "deleted-on-one-side-edited-on-the-other|a:del Banana|b:edit Banana Blueberry"
  "cut-and-pasted-back|a:del Banana|a:paste Banana|b:add Fig"
  "moved-out-on-one-side|a:move|b:add Fig"
  "several-copies-at-once|a:add Fig|b:del Apple|c:edit Cherry Cranberry|c:add Grape"
  "three-records|a:del Apple|b:del Banana|c:del Cherry|c:add Fig"
  "edited-on-three-sides|a:edit Apple Apricot|b:edit Apple Avocado|c:edit Apple Acerola"
  "added-and-left-out|a:del Apple|a:del Cherry|a:edit Banana Blueberry|b:add Fig"
  "many-added-edited-on-both-sides|a:edit Banana Blueberry|b:edit Banana Boysenberry|b:add Item01|b:add Item02|b:add Item03|b:add Item04|b:add Item05|b:add Item06|b:add Item07|b:add Item08|b:add Item09|b:add Item10|b:add Item11|b:add Item12"
)

run_op() { # side op...
  local data="$work/$1/data" title=${3:-}
  shift
  case $1 in
    add) "$driver" add "$data" Work "$2" "http://${title,,}.example/" ;;
    del) "$driver" delete "$data" Work "$2" ;;
    edit) "$driver" edit "$data" Work "$2" "$3" ;;
    paste) "$driver" paste "$data" Work "$2" "http://${title,,}.example/" ;;
    move) "$driver" move "$data" Work Other ;;
    *) fail "unknown op $*" ;;
  esac || fail "side $side: $* failed"
}

seeded() { [ "$("$driver" titles "$work/$1/data" Work 2>/dev/null | paste -sd, -)" = Apple,Banana,Cherry ]; }

# One world: the sides' ops, the kept side's last; the settled folder goes to out.
make_one() { # out kept ops...
  local out=$1 kept=$2 op side
  shift 2
  syncthing_work_folder
  syncthing_world
  for fruit in Apple Banana Cherry; do "$driver" add "$work/a/data" Work "$fruit" "http://${fruit,,}.example/"; done
  syncthing_start
  for side in $(peers_of a); do wait_for "the first sync to side $side" seeded "$side"; done
  wait_settled "the first sync"
  disconnect_all
  for side in $(peers_of "$kept") "$kept"; do
    for op in "$@"; do [ "${op%%:*}" = "$side" ] && run_op "$side" ${op#*:}; done
  done
  reconnect_all
  wait_settled "the conflict"
  # Syncthing names a copy by the second it was made and the device that made it: two versions that one device set
  # aside within a second share a name, and only the last is kept. Such a world is made again.
  local copies tries=${tries:-0}
  copies=$(ls "$work/a/data" | grep -c '^Work\.sync-conflict-.*\.vtl$' || true)
  if [ "$copies" != $(($(wc -w <<<"$sides") - 1)) ]; then
    [ "$tries" -lt 4 ] || fail "$out: Syncthing kept $copies copies of Work five times"
    echo "$out: $copies copies of Work left by Syncthing; making it again"
    syncthing_cleanup
    trap - EXIT
    tries=$((tries + 1)) make_one "$out" "$kept" "$@"
    return
  fi
  rm -rf "$out"
  mkdir -p "$out"
  (cd "$work/a/data" && find . -maxdepth 1 -type f ! -name .stignore ! -name '*.tmp-*' ! -name '*.bmk' \
    ! -name '*.append-journal*' ! -name ERROR.LOG -exec cp -p {} "$out/" \;)
  syncthing_cleanup
  trap - EXIT
}

wanted=" $* "
for spec in "${cases[@]}"; do
  IFS='|' read -r -a parts <<<"$spec"
  name=${parts[0]}
  [ $# = 0 ] || [[ $wanted == *" $name "* ]] || continue
  ops=("${parts[@]:1}")
  sides=$(printf '%s\n' "${ops[@]}" | cut -d: -f1 | sort -u | paste -sd' ' -)
  rm -rf "${here:?}/$name"
  for kept in $sides; do
    make_one "$here/$name/kept-$kept" "$kept" "${ops[@]}"
    echo "$name: kept $kept: $(ls "$here/$name/kept-$kept" | paste -sd' ' -)"
  done
  printf '%s\n' "${ops[@]}" >"$here/$name/ops"
done
