# Helpers for driving the built program under a private Xvfb with real X input.
# Sourced by the end-to-end tests and by scripts/screenshot.sh.
#
# Every wait is a bounded poll for a condition (a window exists, a process has
# ended); the bound is generous and says nothing about how fast the machine is.

# E2E_RC and the other globals are read by the scripts that source this file.
# shellcheck disable=SC2034

E2E_TIMEOUT=${E2E_TIMEOUT:-60}
E2E_POLL=0.05
E2E_WORK=""
E2E_XVFB_PID=""
E2E_PID=""
E2E_RC=""

# The program reads the language from the locale; the tests match boxes by
# caption, and xdotool needs a UTF-8 locale to match "Configuração".
export LANG=C.UTF-8
export LC_ALL=C.UTF-8
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

note() {
  echo "-- $*" >&2
}

require_tools() {
  local t
  for t in Xvfb xdotool xwininfo sqlite3 "$@"; do
    command -v "$t" >/dev/null || fail "$t is not installed (scripts/install-deps.sh installs it)"
  done
}

e2e_cleanup() {
  local rc=$?
  # A failure keeps the folder, with the program's output and the screen as it was.
  if [ "$rc" -ne 0 ] && [ -n "$E2E_WORK" ]; then
    E2E_KEEP=1
    if [ -n "$E2E_XVFB_PID" ] && command -v import >/dev/null; then
      import -window root "$E2E_WORK/screen.png" 2>/dev/null || true
    fi
    if [ -s "$E2E_WORK/program.log" ]; then
      echo "program output:" >&2
      tail -n 20 "$E2E_WORK/program.log" >&2
    fi
    echo "kept $E2E_WORK" >&2
  fi
  if [ -n "$E2E_PID" ] && [ -e "/proc/$E2E_PID" ]; then
    kill "$E2E_PID" 2>/dev/null || true
    wait "$E2E_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_XVFB_PID" ]; then
    kill "$E2E_XVFB_PID" 2>/dev/null || true
    wait "$E2E_XVFB_PID" 2>/dev/null || true
  fi
  if [ -n "$E2E_WORK" ] && [ -z "${E2E_KEEP:-}" ]; then
    rm -rf "$E2E_WORK"
  fi
}

# A private working folder, removed at exit (kept when E2E_KEEP is set).
e2e_init() {
  E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/acessos-e2e.XXXXXX")
  trap e2e_cleanup EXIT
}

# wait_until DESCRIPTION COMMAND...: polls COMMAND until it succeeds.
wait_until() {
  local what=$1
  shift
  local deadline=$((SECONDS + E2E_TIMEOUT))
  until "$@"; do
    if [ "$SECONDS" -ge "$deadline" ]; then
      fail "gave up after ${E2E_TIMEOUT}s waiting for: $what"
    fi
    sleep "$E2E_POLL"
  done
}

# Starts an Xvfb on a display it picks itself and exports DISPLAY.
start_xvfb() {
  local fdfile="$E2E_WORK/xvfb.display"
  : >"$fdfile"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
    3>"$fdfile" 2>"$E2E_WORK/xvfb.log" &
  E2E_XVFB_PID=$!
  # Xvfb writes the display number once it accepts connections.
  xvfb_ready() {
    [ -e "/proc/$E2E_XVFB_PID" ] || fail "Xvfb did not start: $(tail -n 5 "$E2E_WORK/xvfb.log")"
    grep -q '^[0-9][0-9]*$' "$fdfile"
  }
  wait_until "Xvfb to accept connections" xvfb_ready
  DISPLAY=":$(head -n 1 "$fdfile")"
  export DISPLAY
  note "Xvfb on $DISPLAY"
}

# start_program PROGRAM DIR: starts PROGRAM with DIR as its current directory.
start_program() {
  local program dir=$2
  program=$(readlink -f "$1")
  (cd "$dir" && exec "$program") >"$E2E_WORK/program.log" 2>&1 &
  E2E_PID=$!
}

process_ended() {
  local pid=$1
  [ -e "/proc/$pid" ] || return 0
  [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" = "Z" ]
}

# wait_exit: waits for the program to end and puts its exit code in E2E_RC
# (not in a subshell: only this shell can reap its child).
wait_exit() {
  wait_until "the program to end" process_ended "$E2E_PID"
  local rc=0
  wait "$E2E_PID" || rc=$?
  E2E_RC=$rc
  E2E_PID=""
}

# Visible top-level windows of the program whose name matches REGEX, one id a line.
program_windows() {
  local regex=$1
  xdotool search --all --onlyvisible --pid "$E2E_PID" --name "$regex" 2>/dev/null || true
}

# Number of visible windows of the program (popups included).
program_window_count() {
  { xdotool search --onlyvisible --pid "$E2E_PID" 2>/dev/null || true; } | wc -l
}

window_visible() {
  xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

window_gone() {
  ! window_visible "$1"
}

# wait_window REGEX: waits for a visible window of the program named REGEX, prints its id.
wait_window() {
  local regex=$1 ids
  has_window() {
    [ -e "/proc/$E2E_PID" ] || fail "the program ended while waiting for a window named $regex: $(tail -n 5 "$E2E_WORK/program.log")"
    ids=$(program_windows "$regex")
    [ -n "$ids" ]
  }
  wait_until "a window named $regex" has_window
  echo "$ids" | head -n 1
}

# window_geometry WIN: prints "X Y WIDTH HEIGHT".
window_geometry() {
  local pos size
  pos=$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Position: \([0-9-]*\),\([0-9-]*\).*/\1 \2/p')
  size=$(xdotool getwindowgeometry "$1" | sed -n 's/^ *Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  echo "$pos $size"
}

# click_at WIN X Y: a left click at client coordinates of WIN (there is no
# window manager, so the client area starts at the window's origin).
click_at() {
  xdotool mousemove --sync --window "$1" "$2" "$3"
  xdotool click 1
}

# Gives WIN the keyboard focus (no window manager does it) and sends KEYS.
keys_to() {
  local win=$1
  shift
  xdotool windowfocus --sync "$win"
  xdotool key "$@"
}

# A popup opened by a click (the list of a drop-down): waits until the
# program shows one window more than BEFORE.
wait_popup_open() {
  local before=$1
  more_windows() { [ "$(program_window_count)" -gt "$before" ]; }
  wait_until "the drop-down list to open" more_windows
}

wait_popup_closed() {
  local before=$1
  back_to() { [ "$(program_window_count)" -le "$before" ]; }
  wait_until "the drop-down list to close" back_to
}

# The data-link file as Windows writes it: UTF-16LE with a byte-order mark, CRLF.
write_udl() {
  local file=$1 initstring=$2
  {
    printf '\xff\xfe'
    printf '[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n%s\r\n' "$initstring" |
      iconv -f UTF-8 -t UTF-16LE
  } >"$file"
}
