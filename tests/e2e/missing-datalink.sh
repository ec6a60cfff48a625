#!/usr/bin/env bash
# missing-datalink.sh PROGRAM: started in a folder without Talvex.UDL, the
# program's first window on screen is the error box (captioned with the
# application title), the dialog comes only after it is answered, "Sair" ends
# with exit code 0, and the folder is left as it was.
set -euo pipefail
program=${1:?usage: missing-datalink.sh PROGRAM}
. "$(dirname "$0")/lib.sh"
require_tools
e2e_init

dir="$E2E_WORK/empty"
mkdir -p "$dir"

start_xvfb
start_program "$program" "$dir"

box=$(wait_window '^Acessos$')
[ -z "$(program_windows 'Configura.*o de Acessos')" ] || fail "the dialog is on screen before the error box is answered"
[ "$(program_window_count)" -eq 1 ] || fail "the error box is not the only window on screen"
keys_to "$box" Return
wait_until "the error box to close" window_gone "$box"

dlg=$(wait_window '^ Configura.*o de Acessos $')
[ -z "$(program_windows '^Acessos$')" ] || fail "a second error box came up"
click_at "$dlg" 234 205
wait_exit
[ "$E2E_RC" -eq 0 ] || fail "exit code $E2E_RC after Sair: $(cat "$E2E_WORK/program.log")"
[ -z "$(ls -A "$dir")" ] || fail "the program wrote into its folder: $(ls -A "$dir")"
note "ok: error box first, then the dialog, exit code 0"
