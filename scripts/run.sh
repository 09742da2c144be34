#!/usr/bin/env bash
# Starts the program, or says in one line why it cannot.
set -u
program=$1
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Not a failure of the build: the program is built and waits for a desktop session.
  echo "No display: the program is built; start 'make run' from a desktop session (or set DISPLAY)."
  exit 0
fi
exec "$program"
