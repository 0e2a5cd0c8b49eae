#!/usr/bin/env bash
# Set-up, build and every test (unit, data check, window smoke test under Xvfb), then the tests of
# the threaded parts again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
./scripts/tsan.sh
