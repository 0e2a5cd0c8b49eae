#!/usr/bin/env bash
# The screens a new player meets, in a real window under Xvfb at 540 x 960: the title screen, hero
# creation, the equipment bag and the popups that close only by a tap outside. Each screenshot has
# its windows recorded beside it (rectangle, how far its items reach, its texts); the checks read
# those records: every popup shows a close button, lies below the top bar and fits the width, and
# the equipment bag's buttons all fit. The pictures stay in the build folder (screens_*.png).
# Usage: window_screens.sh <heroidle> <build dir>
set -euo pipefail
source "$(dirname "$0")/lib/window_common.sh"
rm -f "$OUT"/screens_*.png "$OUT"/screens_*.txt
S="$OUT/screens"

run() { in_window "$2" --user-data "$DATA" --script "$1" "${@:3}"; }
# A new player: the title screen, creation (two shots of the preview, a moment apart), then the
# equipment bag and the popups of the main scene.
STEPS="agree;wait=0.5;shot=${S}_login.png"
STEPS+=";new_game;wait=0.6;name=小明;job=2;wait=0.3;shot=${S}_create.png;wait=0.25;shot=${S}_create_later.png"
STEPS+=";spend;create;wait_main;close_tip;new_player;wait=0.5;bag_tab=equ;wait=0.5;shot=${S}_bag.png;close=bag"
STEPS+=";more=2;wait=0.5;shot=${S}_lord.png;close=lord"
STEPS+=";more=3;wait=0.5;shot=${S}_hangup.png;close=hangup"
STEPS+=";more=11;wait=0.5;shot=${S}_leaderboard.png;close=leaderboard"
STEPS+=";settings;wait=0.5;shot=${S}_settings.png;close=settings"
STEPS+=";chat;wait=0.5;shot=${S}_chat.png;close=chat"
STEPS+=";menu=4;wait=0.6;shot=${S}_map.png;map_detail=1;wait=0.6;shot=${S}_map_detail.png;close=map_detail;close=map;quit"
run "$STEPS" "$S.log"
# Back two hours later: the save slots with the new hero's tile and its preview; then the hero, its
# offline earnings popup, and the bag opened over it.
later=$(( $(date +%s) + 7200 ))
STEPS="agree;wait=0.5;delete=1;delete_cancel=1;wait=0.3;shot=${S}_slots.png;close=continue;continue=1;wait_main;wait=1"
STEPS+=";shot=${S}_offline.png;menu=1;wait=0.5;shot=${S}_offline_bag.png;close=bag;close=offline;quit"
run "$STEPS" "${S}_again.log" --clock "$later"

python3 - "$S" <<'PY'
import sys
base = sys.argv[1]
W, H, TOP = 540, 960, 84
fail = []

def windows(name):
    out = []
    with open(f"{base}_{name}.txt", encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("window "):
                head = line[len("window "):].rsplit(" ", 6)
                out.append({"title": head[0], "rect": list(map(int, head[1:])), "text": []})
            elif line.startswith("  ") and out:
                out[-1]["text"].append(line[2:])
    return out

def find(name, title):
    for w in windows(name):
        if w["title"] == title:
            return w
    fail.append(f"{name}: no window {title}")
    return None

def check(cond, what):
    if not cond:
        fail.append(what)

def fits(name, w, top=TOP):
    x, y, ww, hh, right, bottom = w["rect"]
    check(x >= 0 and x + ww <= W, f"{name}: {w['title']} is {x}..{x + ww} wide, beyond 0..{W}")
    check(y >= top and y + hh <= H, f"{name}: {w['title']} spans {y}..{y + hh}, beyond {top}..{H}")
    check(right <= ww, f"{name}: {w['title']}'s items reach {right}, past its width {ww}")

# The title screen: the name, the version and the way in, in one full-screen window.
w = find("login", "Login")
if w:
    check(w["rect"][:4] == [0, 0, W, H], f"login: the window is {w['rect'][:4]}")
    check(w["text"][:2] == ["放置勇者", "本地版本：1.0.0"], f"login: starts {w['text'][:2]}")
    for b in ("[ 新的游戏 ]", "[ 继续游戏 ]", "[ 退出游戏 ]"):
        check(b in w["text"], f"login: no {b}")
w = find("slots", "选择存档")
if w:
    fits("slots", w, 0)
    check("[ 关闭 ]" in w["text"], "slots: no close button")
    check(any("1. 小明" in t for t in w["text"]), f"slots: tile 1 is {w['text'][1:3]}")
    check("picture textrue/anim/hero_2/run/" in "\n".join(w["text"]), "slots: tile 1 shows no preview")

# Creation: the chosen job's preview plays its animation (job 2 runs).
frames = []
for name in ("create", "create_later"):
    w = find(name, "RoleCreate")
    if w:
        fits(name, w, 0)
        check("红帽" in w["text"], f"{name}: the job shown is not 红帽")
        pics = [t for t in w["text"] if t.startswith("picture textrue/anim/hero_2/run/")]
        check(pics, f"{name}: no preview of job 2")
        frames.append(pics[0] if pics else None)
check(len(frames) == 2 and frames[0] != frames[1], f"creation: the preview does not move: {frames}")

w = find("bag", "背包")
if w:
    fits("bag", w)
    check(w["rect"][2] == W, f"bag: {w['rect'][2]} px wide")
    check(any("[ 套装:全部 ]" in t and "[ 出售 ]" in t for t in w["text"]), f"bag: {w['text'][:3]}")

for name, title in (("lord", "深渊领主"), ("hangup", "挂机设置"), ("leaderboard", "排行榜"), ("settings", "设置")):
    w = find(name, title)
    if w:
        fits(name, w)
        check("[ 关闭 ]" in w["text"], f"{name}: no close button in {w['text']}")

# Every popup of these shots (the bars of the main scene aside) shows its close button and fits.
for name in ("chat", "map", "map_detail"):
    popups = [w for w in windows(name) if w["title"] not in ("TopBar", "SideBar", "MenuBar")]
    check(popups, f"{name}: no popup drawn")
    for w in popups:
        fits(name, w)
        check("[ 关闭 ]" in w["text"], f"{name}: {w['title']} shows no close button")
check(len(windows("map_detail")) > len(windows("map")), "map_detail: the detail did not open over the map")

# The offline earnings popup: a close button; the bag opened while it shows is drawn over it.
w = find("offline", "离线收益")
if w:
    fits("offline", w)
    check("[ 关闭 ]" in w["text"], f"offline: no close button in {w['text']}")
    check(any(t.startswith("本次离线时长") for t in w["text"]), f"offline: {w['text'][:4]}")
titles = [w["title"] for w in windows("offline_bag")]
check("背包" in titles and "离线收益" in titles and titles.index("背包") > titles.index("离线收益"),
      f"offline_bag: the bag is not drawn over the popup: {titles}")

for f in fail:
    print("FAILED:", f)
sys.exit(1 if fail else 0)
PY
echo "window screens test passed: ${S}_*.png"
