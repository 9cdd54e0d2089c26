#!/bin/sh
# Sets up a Debian 12 machine, builds Halvetra (and the program again as a
# Release build) and runs every test through CTest (windows on Qt's
# offscreen platform), then builds the tests without
# windows again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs them too. The network mode's tests (label "server") meet a
# throwaway PostgreSQL server that lives for the run only: a new cluster in
# a temporary folder, reached over its Unix socket.
# Ends with the wall and CPU time of each phase.
set -eu
cd "$(dirname "$0")/.."
. scripts/phases.sh
trap phases_summary EXIT
jobs="$(nproc 2>/dev/null || echo 2)"
export QT_QPA_PLATFORM=offscreen

phase "packages" scripts/setup-debian.sh

# Everything: the program, its tools, the tests and the benchmarks (built
# so that they keep compiling, not run).
phase "normal build" scripts/build.sh build all -DHALVETRA_WHOLE_TEST_PROGRAMS=ON

# The program as a packager builds it first (Release: GCC's -O3), under the
# same warnings as errors, so that an optimiser's warning fails here and
# not on a packager's machine.
phase "release build" scripts/build.sh build-release program -DCMAKE_BUILD_TYPE=Release -DHALVETRA_BENCHMARKS=OFF

server_folder=""
stop_server() {
  if [ -n "$server_folder" ]; then
    scripts/throwaway-server.sh stop "$server_folder"
  fi
  phases_summary
}
trap stop_server EXIT
server_env="$(mktemp)"
phase "server start" sh -c "scripts/throwaway-server.sh start >'$server_env'"
. "$server_env"
rm -f "$server_env"
server_folder="$PGHOST"
# Without the server the server tests would skip; here they must run.
export HALVETRA_REQUIRE_SERVER=1
phase "normal tests" ctest --test-dir build --parallel "$jobs" --output-on-failure --timeout 300

# Under the sanitizers, the tests without windows and what they start:
# every library that keeps stored data, speaks to an instrument or
# calculates a clinical value is tested there, with the program's headless
# logic. The windows' tests and the window libraries under them would double
# the sanitizer phases; they run in the normal build only.
phase "sanitizer build" scripts/build.sh build-sanitize headless_tests -DHALVETRA_SANITIZE=ON -DHALVETRA_BENCHMARKS=OFF \
  -DHALVETRA_WHOLE_TEST_PROGRAMS=ON
phase "sanitizer tests" ctest --test-dir build-sanitize --label-regex headless --parallel "$jobs" --output-on-failure --timeout 600
