#!/usr/bin/env bash
# Builds the program and starts it on the demo database in demo/ (made the
# first time; later runs keep what was applied).
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display: DISPLAY is not set. Start it from a graphical session, or under a" >&2
  echo "virtual X server:  xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

bash scripts/build.sh
bash scripts/make-demo.sh demo
cd demo
exec ../build/app/acessos
