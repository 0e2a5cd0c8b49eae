#!/usr/bin/env bash
# From launch to play in a real window under Xvfb, driven by the binary's scripted presses:
# launch, create a hero, enter the main scene, see the hero fight, quit; then launch again and
# continue with the same hero in the same state. A screenshot of each step stays in the build
# folder (flow_*.png). Usage: window_flow.sh <heroidle> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/window_common.sh"
WINDOW_SCREEN=1280x720x24
rm -f "$OUT"/flow_*.png

FIRST="agree;wait=0.5;shot=$OUT/flow_1_login.png;new_game;wait=0.6;name=小明;job=3;spend;shot=$OUT/flow_2_create.png;create;wait_main;close_tip;new_player;wait=0.5;shot=$OUT/flow_3_main.png;wait_fight;wait=1.5;shot=$OUT/flow_4_fight.png;quit"
in_window "$OUT/flow_run1.log" --user-data "$DATA" --script "$FIRST"
cat "$OUT/flow_run1.log"

SECOND="wait=0.5;shot=$OUT/flow_5_login_again.png;continue=1;wait_main;report;wait=0.5;shot=$OUT/flow_6_continued.png;quit"
in_window "$OUT/flow_run2.log" --user-data "$DATA" --script "$SECOND"
cat "$OUT/flow_run2.log"

fail=0
for step in "script: create" "script: wait_main" "script: wait_fight" "script: quit"; do
    grep -qx "$step" "$OUT/flow_run1.log" || { echo "first run: missing '$step'"; fail=1; }
done
grep -q "^fight: the hero fought" "$OUT/flow_run1.log" || { echo "first run: the hero never fought"; fail=1; }
for i in 1 2 3 4 5 6; do
    f=$(ls "$OUT"/flow_${i}_*.png 2>/dev/null | head -1)
    if [ -z "$f" ] || [ "$(stat -c %s "$f")" -lt 2000 ]; then echo "screenshot $i missing or empty"; fail=1; fi
done
# The state written at quit is the state found on continuing.
saved=$(grep '^quit: hero ' "$OUT/flow_run1.log" | sed 's/^quit: //')
loaded=$(grep '^hero ' "$OUT/flow_run2.log" | head -1)
echo "saved:  $saved"
echo "loaded: $loaded"
# Time away between the two runs pays offline earnings, so the continued hero may hold more gold.
strip_gold() { echo "$1" | sed 's/ gold=[0-9.]*//'; }
gold_of() { echo "$1" | sed -n 's/.* gold=\([0-9]*\).*/\1/p'; }
if [ -z "$saved" ] || [ "$(strip_gold "$saved")" != "$(strip_gold "$loaded")" ] \
    || [ "$(gold_of "$loaded")" -lt "$(gold_of "$saved")" ]; then
    echo "the continued hero differs from the one saved"; fail=1
fi
case "$saved" in *"name=小明"*) ;; *) echo "wrong hero"; fail=1 ;; esac
exit $fail
