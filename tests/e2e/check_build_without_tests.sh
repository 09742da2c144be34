#!/usr/bin/env bash
# Configures, builds and installs the program with BUILD_TESTING off while CMake is kept from
# finding GoogleTest, Google Benchmark and Qt Test, so installing and packaging are known to need
# none of them. The build directory is kept between runs, so a second run only relinks.
#   check_build_without_tests.sh SOURCE_DIR WORK_DIR CXX_COMPILER JOBS
set -euo pipefail
source_dir=$1 work=$2 compiler=$3 jobs=$4
build=$work/build prefix=$work/prefix log=$work/log

mkdir -p "$work"
rm -rf "$prefix"
step() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "FAILED without the test libraries: $*" >&2
    exit 1
  fi
}
step cmake --fresh -S "$source_dir" -B "$build" -DBUILD_TESTING=OFF \
  -DCMAKE_CXX_COMPILER="$compiler" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_Qt6Test=ON
step cmake --build "$build" -j "$jobs"
step cmake --install "$build" --prefix "$prefix"

[ -x "$prefix/bin/predpomnilnik" ] || { echo "FAILED: no program installed" >&2; exit 1; }
[ -x "$prefix/bin/predpomnilnik-cli" ] || { echo "FAILED: no runner installed" >&2; exit 1; }
[ ! -e "$build/tests" ] || { echo "FAILED: test code was configured" >&2; exit 1; }
