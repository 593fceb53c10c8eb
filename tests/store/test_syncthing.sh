#!/usr/bin/env bash
# Two machines sharing their data folder through Syncthing, simulated on this one: two real Syncthing instances on
# loopback only (no discovery, no relays), each with its own configuration and data folder, and the program's
# store driven on each side. Concurrent adds to one category and an edit beside an add end as a conflict copy that
# the program does not list as a category, marks, and merges only when asked; afterwards both sides hold every item.
# Then rounds in which both sides add, edit and delete items of the category at nearly the same moment: once sync
# has settled, every conflict copy is merged, and both sides must hold exactly what was added and not deleted, no
# deleted item and no earlier form of an edited one. VANTOREL_SYNC_ROUNDS sets the number of rounds (10; a round
# takes about 13 s).
set -euo pipefail
# Titles sort as the driver sorts them, by character code.
export LC_ALL=C
driver=${VANTOREL_BUILD_DIR:-$(dirname "$1")}/tests/storedriver
source "$(dirname "$0")/../support/syncthingworld.sh"
syncthing_need_tools
[ -x "$driver" ] || { echo "no $driver" >&2; exit 1; }
sides="a b"
syncthing_work_folder
syncthing_world

# Side a holds the category before the first sync.
printf '!Apple!,!http://apple.example/!,!2026-01-02 03:04:05!,!2026-01-02 03:04:05!\r\n' >"$work/a/data/Work.vtl"

syncthing_start

titles() { "$driver" titles "$work/$1/data" Work | paste -sd, -; }
has_titles() { [ "$(titles "$1" 2>/dev/null)" = "$2" ]; }
no_conflicts() { [ -z "$("$driver" conflicts "$work/$1/data" Work)" ]; }
both_hold() { has_titles a "$1" && has_titles b "$1" && no_conflicts a && no_conflicts b; }

wait_for "the first sync" has_titles b "Apple"

# Both sides change Work while they cannot reach each other, then meet again: a conflict.
concurrently() { # command on a, command on b
  disconnect_all
  "$driver" $1
  "$driver" $2
  reconnect_all
}
conflict_on_both() { [ -n "$("$driver" conflicts "$work/a/data" Work)" ] && [ -n "$("$driver" conflicts "$work/b/data" Work)" ]; }

# A conflict is shown as one (no category of its own) and merged only on request; then both sides hold both items.
surfaces_and_merges() { # expected titles afterwards
  wait_for "the conflict copy on both sides" conflict_on_both
  "$driver" names "$work/a/data" | grep -q 'sync-conflict' && fail "a conflict copy is listed as a category"
  "$driver" merge "$work/a/data" Work
  wait_for "both sides to hold $1" both_hold "$1"
}

concurrently "add $work/a/data Work Banana http://banana.example/" "add $work/b/data Work Cherry http://cherry.example/"
surfaces_and_merges "Apple,Banana,Cherry"

concurrently "edit $work/a/data Work Banana Blueberry" "add $work/b/data Work Damson http://damson.example/"
# The edit and the add are both kept, and the item as it was before the edit does not come back.
surfaces_and_merges "Apple,Blueberry,Cherry,Damson"
echo "both sides hold every item"

# ---- Rounds of concurrent adds, edits and deletes

rounds=${VANTOREL_SYNC_ROUNDS:-10}
for i in 1 2 3 4 5 6; do "$driver" add "$work/a/data" Work "Seed$i" "http://seed$i.example/"; done
expected=$(printf 'Apple\nBlueberry\nCherry\nDamson\nSeed1\nSeed2\nSeed3\nSeed4\nSeed5\nSeed6\n' | sort)
wait_settled "the seeds on both sides"

side_ops() { # side, round, item to edit, item to delete: the side's add, edit and delete, one after another
  local side=$1 round=$2 edit=$3 del=$4 data="$work/$1/data"
  "$driver" add "$data" Work "$side$round" "http://$side$round.example/" && echo "add $side$round" >>"$work/done"
  if "$driver" edit "$data" Work "$edit" "$edit-$side$round"; then
    echo "edit $edit $edit-$side$round" >>"$work/done"
  fi
  if "$driver" delete "$data" Work "$del"; then echo "del $del" >>"$work/done"; fi
}
merged_rounds=0
for round in $(seq "$rounds"); do
  # Four distinct items of the category as both sides hold it; every third round both sides edit the same one.
  mapfile -t pick < <(shuf -n 4 --random-source=<(yes "$round") <<<"$expected")
  edit_b=${pick[2]}
  [ $((round % 3)) = 0 ] && edit_b=${pick[0]}
  : >"$work/done"
  # Both sides change the category at the same moment, each before the other's change reaches it.
  disconnect_all
  side_ops a "$round" "${pick[0]}" "${pick[1]}" &
  op_a=$!
  side_ops b "$round" "$edit_b" "${pick[3]}" &
  op_b=$!
  wait "$op_a" "$op_b"
  # What was done, as the user would see it: an edit or delete that found its item already changed by the other
  # side's change, arrived meanwhile, was not made.
  while read -r op what new; do
    case $op in
      add) expected=$(printf '%s\n%s\n' "$expected" "$what" | sort) ;;
      edit) expected=$( (grep -vxF "$what" <<<"$expected" || true; echo "$new") | sort) ;;
      del) expected=$(grep -vxF "$what" <<<"$expected" || true) ;;
    esac
  done <"$work/done"
  # Edited on both sides: the item's earlier form is gone, both new forms stay.
  expected=$(sort -u <<<"$expected")
  reconnect_all
  wait_settled "sync to settle in round $round"
  if [ -n "$("$driver" conflicts "$work/a/data" Work)" ]; then
    "$driver" names "$work/a/data" | grep -q 'sync-conflict' && fail "a conflict copy is listed as a category"
    "$driver" merge "$work/a/data" Work >"$work/question" || fail "the merge failed"
    rest a POST "db/scan?folder=vantorel" >/dev/null
    merged_rounds=$((merged_rounds + 1))
    wait_settled "sync to settle after the merge of round $round"
    # The copies of the category and of its record were all merged, on both sides.
    for side in a b; do
      if ls "$work/$side/data" | grep -q 'sync-conflict'; then fail "round $round, side $side: a copy is left"; fi
    done
  fi
  echo "round $round settled at ${SECONDS}s"
  want=$(paste -sd, - <<<"$expected")
  for side in a b; do
    got=$(titles "$side")
    [ "$got" = "$want" ] || fail "round $round, side $side: holds $got
expected $want
the question was: $(cat "$work/question" 2>/dev/null)"
  done
done
echo "$rounds rounds ($merged_rounds with conflict copies merged): both sides hold every item added, none deleted"
