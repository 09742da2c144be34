#!/usr/bin/env bash
# Runs a program that needs a display: on the display there is, or under a private Xvfb.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$@"
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
echo "No display and no xvfb-run: running offscreen." >&2
QT_QPA_PLATFORM=offscreen exec "$@"
