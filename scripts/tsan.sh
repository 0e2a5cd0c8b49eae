#!/usr/bin/env bash
# The tests of the threaded parts (the saver, the network clients, the chat relay) built with
# ThreadSanitizer into build-tsan/ and run; any data race fails them.
set -euo pipefail
cd "$(dirname "$0")/.."
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHEROIDLE_TSAN=ON "${launcher[@]}" >/dev/null
cmake --build build-tsan -j"$(nproc)" --target tsan_saver tsan_net
ctest --test-dir build-tsan --output-on-failure -j"$(nproc)" --timeout 900
