#!/usr/bin/env bash
# Starts the program, or says in one line why it cannot.
set -u
program=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: start 'make run' from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
exec "$program"
