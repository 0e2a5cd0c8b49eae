#!/usr/bin/env bash
# Set-up, build and start the game: a window when a display is present, else the headless runner.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/heroidle "$@"
else
  exec ./build/heroidle --headless --seconds 3600 "$@"
fi
