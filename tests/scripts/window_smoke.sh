#!/usr/bin/env bash
# Starts the real game window under Xvfb for a few hundred frames with a test toast, saves a screenshot
# and has the binary check it: not blank, the toast's box and its Chinese text drawn where the column
# puts it (compared with a picture taken after the toast expired); and the sound opened.
# Arguments: path of heroidle, build directory.
set -euo pipefail
bin="$1"
out="$2"
shot="$out/window_smoke.png"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
rm -f "$shot"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing: run scripts/setup.sh"; exit 1; }
# Software rendering and the dummy sound driver: the same picture on any machine.
SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 720x1280x24" \
  "$bin" --user-data "$data" --frames 300 --screenshot "$shot" --screenshot-frame 60 \
  --test-toast "背包已满，无法获得装备" --check-screenshot 2> "$data/stderr" || { cat "$data/stderr"; exit 1; }
cat "$data/stderr" >&2
# The sound opens once the first frame is shown (its library is loaded then): the dummy driver serves.
if grep -q "no audio device" "$data/stderr"; then echo "the window did not open its sound"; exit 1; fi
test -s "$shot" || { echo "no screenshot at $shot"; exit 1; }
head -c 8 "$shot" | od -An -tx1 | grep -q "89 50 4e 47 0d 0a 1a 0a" || { echo "not a PNG: $shot"; exit 1; }
echo "window smoke test passed: $shot"
