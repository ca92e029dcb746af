# Sourced by the window scripts: a virtual X display with a real window manager, and a
# window search that survives windows closing under it. Expects the caller's `work` folder
# and `pids` array; everything started here is added to `pids` for the caller to stop.

# start_x_session SCREEN: Xvfb with a free display number on SCREEN (e.g. 1280x1024x24),
# then openbox. Exports DISPLAY. Logs go to $work/xvfb.log and $work/openbox.log. Returns 1,
# with the reason on standard error, when either does not come up.
start_x_session() {
  exec 3<> "$work/display"  # Xvfb writes the number it picked to fd 3
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.05
  done
  exec 3>&-
  if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$work/display")"

  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  echo "openbox did not start: $(cat "$work/openbox.log")" >&2
  return 1
}

# The first visible window whose name matches, waiting up to 20 seconds. A search can trip
# over a window that closes while it runs (xdotool then stops with an X error): retry.
find_window() {
  local id
  for _ in $(seq 200); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}
