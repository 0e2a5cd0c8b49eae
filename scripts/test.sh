#!/usr/bin/env bash
# Set-up, build and every test (unit, data check, window smoke test under Xvfb).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
