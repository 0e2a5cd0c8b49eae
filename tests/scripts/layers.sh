#!/usr/bin/env bash
# Includes under src/ run one way: screens and shell -> stores -> helpers -> platform and engine.
# First shows that the checker catches an upward include and a loop across layers in a small
# tree of its own, then checks the real tree.
# Arguments: path of heroidle, build directory (unused).
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
check="$here/tools/check_layers.py"
command -v python3 >/dev/null || { echo "python3 missing: run scripts/setup.sh"; exit 1; }
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

mkdir -p "$tree/src/util" "$tree/src/database" "$tree/src/game"
printf '#pragma once\nclass Store;\n' > "$tree/src/game/Game.h"
printf '#pragma once\n#include "game/Game.h"\n' > "$tree/src/util/Help.h"
printf '#include "util/Help.h"\n' > "$tree/src/util/Help.cpp"
printf '#pragma once\n#include "util/Help.h"\n' > "$tree/src/database/Store.h"
python3 "$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }

printf '#include "util/Help.h"\n#include "database/Store.h"\n' > "$tree/src/util/Help.cpp"
if out="$(python3 "$check" "$tree")"; then echo "an upward include passed"; exit 1; fi
grep -q "upward: src/util/Help.cpp -> src/database/Store.h" <<<"$out" || { echo "$out"; exit 1; }
grep -q "cycle of 2 units across database, util" <<<"$out" || { echo "$out"; exit 1; }

# The scripted driver is wired in by main.cpp alone: the program's own code may not reach it.
printf '#include "util/Help.h"\n' > "$tree/src/util/Help.cpp"
mkdir -p "$tree/src/testing"
printf '#pragma once\n#include "game/Game.h"\n' > "$tree/src/testing/Driver.h"
printf '#include "testing/Driver.h"\n#include "game/Game.h"\n' > "$tree/src/main.cpp"
python3 "$check" "$tree" >/dev/null || { echo "main.cpp wiring the driver in was refused"; exit 1; }
printf '#include "testing/Driver.h"\n' > "$tree/src/game/App.cpp"
if out="$(python3 "$check" "$tree")"; then echo "the program including the driver passed"; exit 1; fi
grep -q "upward: src/game/App.cpp -> src/testing/Driver.h" <<<"$out" || { echo "$out"; exit 1; }

python3 "$check" "$here"
