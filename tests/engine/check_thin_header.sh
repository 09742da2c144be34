#!/bin/sh
# The model's header is what every window includes: it must not bring in the simulation's
# internals (the level, the history, the policies, the index, the classifier), or a change to any
# of them recompiles every window and the windows could reach into them.
# Usage: check_thin_header.sh CXX ENGINE_DIR
set -eu
cxx=$1
engine=$2
included=$("$cxx" -std=c++20 -I"$engine" -fsyntax-only -H -x c++ "$engine/model/CacheModel.h" 2>&1 >/dev/null |
  sed -n 's|^\.\+ ||p')
internal=$(printf '%s\n' "$included" |
  grep -E "/(policies/|model/(BlockIndex|BlockPlacement|CacheLevel|Simulation|StepShape|AddressStream)\.h|explain/(AccessHistory|MissClassifier|ShadowIndex)\.h)" || true)
if [ -n "$internal" ]; then
  echo "model/CacheModel.h includes the engine's internals:" >&2
  printf '%s\n' "$internal" >&2
  exit 1
fi
# The check itself sees the headers it looks for: the model's own header is among them.
printf '%s\n' "$included" | grep -q "explain/Statistics.h" || {
  echo "the compiler listed no headers of model/CacheModel.h" >&2
  exit 1
}
