#!/usr/bin/env bash
# The battlefield's texts and figures, in a real window under Xvfb at 540 x 960: a new hero fights
# its first monsters while shots are taken every 0.4 s, and the records beside them (the canvas's
# texts and pictures with their boxes, the windows' rectangles) are checked: loot lines are at least
# 14 px tall with an outline, a monster's name shows its grade once and stays on screen, and no
# battlefield text is drawn over the card row, and no monster stands behind the hero (walked
# through it). Then each job's hero is shot headless (drawn off
# screen as the window draws it): every hero stands on the ground line beside the others, about as
# tall, where its node is. The pictures stay in the build folder (field_*.png).
# Usage: window_battlefield.sh <heroidle> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/window_common.sh"
rm -f "$OUT"/field_*.png "$OUT"/field_*.txt
S="$OUT/field"
SHOTS=14

STEPS="agree;new_game;name=小明;job=0;spend;create;wait_main;close_tip;new_player;wait_fight"
for i in $(seq 1 $SHOTS); do STEPS+=";wait=0.4;shot=${S}_fight_$i.png"; done
in_window "$S.log" --user-data "$DATA/window" --seed 5 --script "$STEPS;quit"

for job in 0 1 2 3 4 5 6 7; do
    SDL_AUDIODRIVER=dummy timeout 120 "$BIN" --headless --user-data "$DATA/job$job" --seed 5 --name "职业$job" \
        --job "$job" --seconds 600 --quiet --script "play;wait_fight;shot=${S}_job_$job.png;quit" \
        > "${S}_job_$job.log" 2>&1 || { cat "${S}_job_$job.log"; echo "the headless run of job $job failed"; exit 1; }
done

python3 - "$S" "$SHOTS" <<'PY'
import sys
base, shots = sys.argv[1], int(sys.argv[2])
W, H, GROUND = 540, 960, 745
fail = []

def check(cond, what):
    if not cond:
        fail.append(what)

def record(name):
    windows, texts, images = [], [], []
    with open(f"{base}_{name}.txt", encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("window "):
                head = line[len("window "):].rsplit(" ", 6)
                windows.append({"title": head[0], "rect": list(map(int, head[1:5]))})
            elif line.startswith("text "):
                p = line.split(" ", 10)
                texts.append({"owner": p[1], "x": int(p[2]), "y": int(p[3]), "w": int(p[4]), "h": int(p[5]),
                              "size": float(p[6]), "digit": float(p[7]), "outline": p[8] == "outline",
                              "over": p[9] == "over", "text": p[10] if len(p) > 10 else ""})
            elif line.startswith("image "):
                p = line.split(" ", 7)
                images.append({"owner": p[1], "x": int(p[2]), "y": int(p[3]), "w": int(p[4]), "h": int(p[5]),
                               "flip": p[6] == "flip", "path": p[7]})
    return windows, texts, images

monsters = 0
def in_front(name, images):
    """The monsters stop in front of the hero, never walking through it to its back."""
    global monsters
    hero = [im for im in images if im["owner"] == "Player/player"]
    for m in (im for im in images if im["owner"].startswith("BaseMoster/")):
        monsters += 1
        if hero:
            h = hero[0]
            check(m["x"] + m["w"] / 2 > h["x"] + h["w"] / 2,
                  f"{name}: a monster drawn at {m['x']}..{m['x'] + m['w']} lies behind the hero at {h['x']}..{h['x'] + h['w']}")

loot = labels = 0
for i in range(1, shots + 1):
    name = f"fight_{i}"
    windows, texts, images = record(name)
    for t in texts:
        if t["owner"].startswith("msgbox/"):
            if any(c.isdigit() for c in t["text"]):
                loot += 1
                check(t["digit"] >= 14, f"{name}: loot line {t['text']!r} has digits {t['digit']} px tall")
            check(t["outline"], f"{name}: loot line {t['text']!r} has no outline")
        if t["owner"].startswith("Land/"):  # a monster's name over its life bar
            labels += 1
            check(t["x"] >= 0 and t["x"] + t["w"] <= W, f"{name}: monster name {t['text']!r} at {t['x']}..{t['x'] + t['w']}")
            grade = t["text"].split(" ")[0].split("阶")[-1]
            check(grade and t["text"].count(grade) == 1, f"{name}: monster name {t['text']!r} repeats its grade")
    in_front(name, images)
    for t in texts:
        # The card row lies below the ground line: the field's texts stay above it.
        if not t["over"]:
            check(t["y"] + t["h"] <= GROUND + 2, f"{name}: {t['owner']} text {t['text']!r} drawn at y {t['y']}..{t['y'] + t['h']}, over the card row")
check(loot >= 3, f"only {loot} loot lines seen over {shots} shots")
check(labels >= 3, f"only {labels} monster names seen over {shots} shots")
check(monsters >= 3, f"only {monsters} monster pictures seen over {shots} shots")

# Every job's hero: on the ground line, near the left where its node walks, about as tall as the others.
heights = {}
for job in range(8):
    _, _, images = record(f"job_{job}")
    in_front(f"job_{job}", images)
    hero = [im for im in images if im["owner"] == "Player/player"]
    check(hero, f"job {job}: no hero picture drawn")
    if not hero:
        continue
    im = hero[0]
    heights[job] = im["h"]
    bottom = im["y"] + im["h"]
    check(GROUND <= bottom <= GROUND + 14, f"job {job}: the hero's picture ends at y {bottom}, not on the ground line {GROUND}")
    mid = im["x"] + im["w"] / 2
    check(40 <= mid <= 240, f"job {job}: the hero is drawn around x {mid:.0f}, away from its place on the left")
    check(im["x"] >= 0 and im["x"] + im["w"] <= W, f"job {job}: the hero's picture spans {im['x']}..{im['x'] + im['w']}")
if heights:
    lo, hi = min(heights.values()), max(heights.values())
    check(hi <= lo * 1.2, f"the heroes are drawn from {lo} to {hi} px tall: {heights}")

for f in fail:
    print("FAILED:", f)
sys.exit(1 if fail else 0)
PY
echo "battlefield window test passed: ${S}_*.png"
