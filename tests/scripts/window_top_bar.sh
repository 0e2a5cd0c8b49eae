#!/usr/bin/env bash
# The main scene's top bar and first popups in a real window under Xvfb (540 x 960): a hero on the
# hell difficulty (the longest journey line) walks a while, then the screenshots' window records
# (FILE.txt beside each FILE.png) must show the top bar inside the window's width, distances
# written without binary-fraction noise, hit points not below 0, and the first-run popups as tall as
# their text. Usage: window_top_bar.sh <heroidle> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/window_common.sh"
WINDOW_SCREEN=1280x720x24
rm -f "$OUT"/topbar_*.png "$OUT"/topbar_*.txt

STEPS="agree;wait=0.5;new_game;wait=0.6;name=小明;job=3;spend;mode_button;mode=2;create;wait_main;wait=0.3"
STEPS="$STEPS;shot=$OUT/topbar_1_popups.png;close_tip;new_player;notice_ok;wait=12;shot=$OUT/topbar_2_walked.png;quit"
in_window "$OUT/topbar_run.log" --user-data "$DATA" --script "$STEPS"

fail=0
say() { echo "$1"; fail=1; }
for n in 1 2; do
    f=$(ls "$OUT"/topbar_${n}_*.png 2>/dev/null | head -1)
    if [ -z "$f" ] || [ "$(stat -c %s "$f")" -lt 2000 ] || [ ! -s "${f%.png}.txt" ]; then say "screenshot $n or its window record missing"; fi
done
[ "$fail" = 0 ] || exit 1
POPUPS="$OUT/topbar_1_popups.txt"
WALKED="$OUT/topbar_2_walked.txt"
PAD=8  # the windows' inner padding
# The text lines of window $1 in record $2.
texts() { awk -v t="$1" '/^window /{ on = ($2 == t) ; next } on && /^  /{ print substr($0, 3) }' "$2"; }

# The top bar and the popups: inside the 540 px screen, their content inside their padding.
for f in "$POPUPS" "$WALKED"; do
    awk -v file="$(basename "$f")" -v pad="$PAD" '$1 == "window" && $2 ~ /^(TopBar|提示|新手选择|难度提示)$/ {
        if ($3 < 0 || $3 + $5 > 540) { printf "%s: window %s runs off the screen (x %s, width %s)\n", file, $2, $3, $5; bad = 1 }
        if ($7 > $5 - pad + 1) { printf "%s: the content of %s reaches %s px, room for %s\n", file, $2, $7, $5 - pad; bad = 1 }
        if ($8 > $6 - pad + 1) { printf "%s: the content of %s reaches %s px down, room for %s\n", file, $2, $8, $6 - pad; bad = 1 }
    } END { exit bad }' "$f" || fail=1
done
grep -q "^window TopBar " "$WALKED" || say "no top bar drawn"

# The top bar's texts: no long binary fractions, no negative hit points.
if texts TopBar "$WALKED" | grep -E '[0-9]\.[0-9]{3,}'; then say "a number with binary-fraction noise in the top bar"; fi
if { texts TopBar "$POPUPS"; texts TopBar "$WALKED"; } | grep -F 'HP:-'; then say "negative hit points shown"; fi
journey=$(texts TopBar "$WALKED" | grep -F '旅行路程：' || true)
echo "journey line: $journey"
case "$journey" in *" 地狱"*) ;; *) say "the hell difficulty is missing from the journey line" ;; esac
walked=$(sed -n 's/.*旅行路程：\([^ ]*\).*/\1/p' <<<"$journey")
left=$(sed -n 's/.*终点距离：\([^ ]*\).*/\1/p' <<<"$journey")
for d in "$walked" "$left"; do
    grep -Eq '^([0-9]+(\.[0-9]{1,2})?M|[0-9]+(\.[0-9])?KM)$' <<<"$d" || say "distance text '$d' is not a distance"
done
[ "$walked" != "0M" ] || say "the hero did not walk"

# The first-run popups hold their text without a blank band below it (less than one line).
for title in 提示 新手选择 难度提示; do
    line=$(grep "^window $title " "$POPUPS" | head -1)
    [ -n "$line" ] || { say "popup $title not drawn"; continue; }
    awk -v t="$title" -v pad="$PAD" '{ if ($6 - pad - $8 > 24) { printf "popup %s: %s px of blank below its content\n", t, $6 - pad - $8; exit 1 } }' <<<"$line" || fail=1
    [ -n "$(texts "$title" "$POPUPS")" ] || say "popup $title shows no text"
done
[ "$fail" = 0 ] && echo "top bar window test passed"
exit $fail
