#!/usr/bin/env bash
# screenshot.sh OUT.png: builds, starts the program on a copy of the demo
# database under a private Xvfb, and writes a PNG of its dialog.
# ACESSOS_PROGRAM=path/to/acessos uses that build instead of building ./build.
set -euo pipefail
out=${1:?usage: screenshot.sh OUT.png}
case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
root="$(cd "$(dirname "$0")/.." && pwd)"

program=${ACESSOS_PROGRAM:-}
if [ -z "$program" ]; then
  bash "$root/scripts/build.sh"
  program="$root/build/app/acessos"
fi

. "$root/tests/e2e/lib.sh"
require_tools import
e2e_init

bash "$root/scripts/make-demo.sh" "$E2E_WORK/demo" >/dev/null
start_xvfb
start_program "$program" "$E2E_WORK/demo"

dlg=$(wait_window '^ Configura.*o de Acessos $')
read -r x y w h <<<"$(window_geometry "$dlg")"
# Mapped is not yet painted: wait until a corner of the client area shows the
# form's grey (177,177,177); Qt flushes the whole window at once.
painted() {
  import -window root -crop "1x1+$((x + 2))+$((y + h - 3))" +repage txt:- 2>/dev/null |
    grep -qi '#B1B1B1'
}
wait_until "the dialog to be painted" painted
# Without a window manager there is no title bar: the capture is the client
# area; the title is printed alongside.
import -window root -crop "${w}x${h}+${x}+${y}" +repage "$out"
echo "title: \"$(xdotool getwindowname "$dlg")\" (${w}x${h} at ${x},${y})"

xdotool mousemove --sync --window "$dlg" 234 205 click 1
wait_exit
echo "wrote $out (exit code $E2E_RC)"
