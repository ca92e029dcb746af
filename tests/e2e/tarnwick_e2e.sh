#!/usr/bin/env bash
# The window program under a virtual X display with a real window manager: the fold sizes
# against the frame the window manager draws, the about window above the main window with
# its opacity reaching the X server, the message box when the driver cannot be opened, and
# exit code 0 on every path.
#
# Usage: tarnwick_e2e.sh TARNWICK EMULATED_DRIVER_FOLDER
# Exits 77 (skipped) when Xvfb or openbox is not installed.
set -uo pipefail

source "$(dirname "$0")/../support/x_session.sh"

tarnwick=$(realpath "$1")
driver_folder=$(realpath "$2")

# Without a display the program says so instead of letting Qt abort.
message=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$tarnwick" 2>&1)
status=$?
if [ "$status" -ne 1 ] || [[ "$message" != *"DISPLAY is not set"* ]]; then
  echo "FAIL without a display: exit code $status, message: $message"
  exit 1
fi
echo "ok   without a display: exit code 1 and a message"

for tool in Xvfb openbox xdotool xwininfo xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP  # the EXIT trap then cleans up too

failures=0
check() {  # check DESCRIPTION EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    echo "ok   $1: $3"
  else
    echo "FAIL $1: expected $2, got $3"
    failures=$((failures + 1))
  fi
}
# check_eventually DESCRIPTION EXPECTED COMMAND...: the command's output, once it matches
# or after 5 seconds.
check_eventually() {
  local description=$1 expected=$2 actual
  shift 2
  for _ in $(seq 100); do
    actual=$("$@")
    [ "$actual" == "$expected" ] && break
    sleep 0.05
  done
  check "$description" "$expected" "$actual"
}
fail() {
  echo "FAIL $1"
  exit 1
}

start_x_session 1280x1024x24 || fail "no X session"

export QT_QPA_PLATFORM=xcb
export TARNWICK_SERVICE_DB="$work/services"

# Client width and height of a window, as the X server has them.
client_size() {
  xwininfo -id "$1" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'
}
# Left, right, top and bottom of the frame the window manager put around a window.
frame_extents() {
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ','
}
# Waits until a condition command succeeds, for at most the given seconds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 20))
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.05
  done
  return 1
}
click_at() {  # click_at WINDOW X Y: one left click at client coordinates
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.3
}
outer_size() {  # outer_size WINDOW -> "width height"
  local w h l r t b
  read -r w h < <(client_size "$1")
  read -r l r t b < <(frame_extents "$1")
  echo "$((w + l + r)) $((h + t + b))"
}

# --- 1. The driver connection fails: one message box, then exit code 0. -----------------
mkdir "$work/no-driver"
(cd "$work/no-driver" && exec "$tarnwick") >"$work/no-driver.log" 2>&1 &
pid=$!
pids+=($pid)
box=$(find_window '^Error$')
[ -n "$box" ] || fail "no message box for the missing driver file"
check "no main window after the driver failure" "" \
  "$(xdotool search --onlyvisible --name '^VORTALIN RUD3 0 ' 2>/dev/null)"
xdotool windowactivate --sync "$box" key Return
wait "$pid"
check "exit code after the driver failure" 0 $?

# --- 2. The program with the emulated driver. ---------------------------------------------
mkdir "$work/emulated"
ln -s "$driver_folder/msr.sys" "$work/emulated/msr.sys"
(cd "$work/emulated" && exec "$tarnwick") >"$work/tarnwick.log" 2>&1 &
pid=$!
pids+=($pid)
main=$(find_window '^VORTALIN RUD3 0 ')
[ -n "$main" ] || fail "the main window did not appear: $(cat "$work/tarnwick.log")"
wait_for 5 bash -c "xprop -id $main _NET_FRAME_EXTENTS | grep -q '= '" ||
  fail "openbox drew no frame around the main window"
read -r left right top bottom < <(frame_extents "$main")
echo "frame: left $left, right $right, top $top, bottom $bottom"

actions=$(xprop -id "$main" _NET_WM_ALLOWED_ACTIONS)
echo "$actions" | grep -qE '_NET_WM_ACTION_(MAXIMIZE|RESIZE)'
check "the window manager offers neither maximize nor resize" 1 $?

services() { find "$TARNWICK_SERVICE_DB" -type f 2>/dev/null | wc -l; }
check "driver service registered while running" 1 "$(services)"

# Folded, the window has the layout's client area; the first click on a fold button unfolds
# to the unfolded outer size, the next one folds to the folded outer size.
check_eventually "client size at start" "567 338" client_size "$main"
sleep 0.5  # Qt learns the frame a few milliseconds after the window is mapped
click_at "$main" 552 136  # ">>"
check_eventually "outer size after >>" "714 $((338 + top + bottom))" outer_size "$main"
click_at "$main" 269 320  # "show"
check_eventually "outer size after show" "714 482" outer_size "$main"
click_at "$main" 552 136  # "<<"
check_eventually "outer size after <<" "575 482" outer_size "$main"
click_at "$main" 269 320  # "hide"
check_eventually "outer size after hide" "575 372" outer_size "$main"

# Start measuring; the about window fades in above the main window while it runs.
click_at "$main" 388 292  # "Start"
xdotool mousemove --window "$main" 540 250 click --repeat 2 --delay 60 1
about=$(find_window '^Form2$')
[ -n "$about" ] || fail "the about window did not appear"
check_eventually "about window size" "300 250" client_size "$about"
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE
check "about window stays above other windows" 0 $?
opaque() { xprop -id "$about" _NET_WM_WINDOW_OPACITY | grep -q '= 4294967295$'; }
wait_for 10 opaque
check "about window opacity reached the X server" 0 $?
# While it is up the main window ignores its fold button.
click_at "$main" 552 136
check "main window ignores input behind the about window" "575 372" "$(outer_size "$main")"
read -r ax ay < <(xwininfo -id "$about" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
xdotool mousemove $((ax + 150)) $((ay + 125)) click 1
gone() { ! xdotool search --onlyvisible --name '^Form2$' >/dev/null; }
wait_for 5 gone
check "a click on the picture hides the about window" 0 $?
click_at "$main" 552 136
check_eventually "main window takes input again" "714 372" outer_size "$main"

# Closing the main window ends the program with exit code 0, measurement still running.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+F4
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  fail "tarnwick did not end after its main window was closed"
fi
wait "$pid"
check "exit code after closing the main window" 0 $?
check "driver service deleted at exit" 0 "$(services)"

if [ "$failures" -ne 0 ]; then
  echo "--- tarnwick output"
  cat "$work/tarnwick.log"
  exit 1
fi
echo "all checks passed"
