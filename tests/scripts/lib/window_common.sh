# Sourced by the window tests after `set -euo pipefail`, with their own arguments <heroidle> <build dir>:
# BIN and OUT, the game's resources, the tools they need, a scratch folder DATA removed on exit, and
# in_window LOG ARGS... that runs the game in a window under Xvfb (its output in LOG) and fails the
# test when the run fails or its script stops before its final quit. The Xvfb screen is
# WINDOW_SCREEN (default 1280x1024x24).
BIN="$1"
OUT="$2"
export HEROIDLE_RES="${HEROIDLE_RES:-$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../../res}"
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 1; }
command -v python3 >/dev/null || { echo "python3 missing: run scripts/setup.sh"; exit 1; }

DATA="$(mktemp -d)"
trap 'rm -rf "$DATA"' EXIT

in_window() {
    local log="$1"
    shift
    SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -s "-screen 0 ${WINDOW_SCREEN:-1280x1024x24}" "$BIN" "$@" > "$log" 2>&1 ||
        { cat "$log"; echo "the window run failed"; exit 1; }
    grep -qx "script: quit" "$log" || { cat "$log"; echo "the script did not reach its end"; exit 1; }
}
