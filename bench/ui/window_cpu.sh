#!/usr/bin/env bash
# The window program's processor time while it measures at the 77 ms period, under a
# virtual X display with openbox, and optionally a screenshot of the running window.
#
# Usage: bench/ui/window_cpu.sh TARNWICK DRIVER_FOLDER [folded|unfolded] [SECONDS] [SCREENSHOT.png]
# Prints the user and system time of the whole process over the measured seconds, and
# their share of one core. Folded, the window shows the start-up layout; unfolded, both
# folds are open and every number box is on screen.
set -euo pipefail

source "$(dirname "$0")/../../tests/support/x_session.sh"

tarnwick=$(realpath "$1")
driver_folder=$(realpath "$2")
layout=${3:-folded}
seconds=${4:-30}
screenshot=${5:-}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP  # the EXIT trap then cleans up too

start_x_session 1024x768x24

export QT_QPA_PLATFORM=xcb TARNWICK_SERVICE_DB="$work/services"
mkdir "$work/run"
ln -s "$driver_folder/msr.sys" "$work/run/msr.sys"
(cd "$work/run" && exec "$tarnwick") >"$work/tarnwick.log" 2>&1 &
pid=$!
pids+=($pid)
main=$(find_window '^VORTALIN RUD3 0 ')
sleep 0.5
click() { xdotool mousemove --window "$main" "$1" "$2" click 1; sleep 0.3; }
click 552 136                                   # ">>": the settings column
click 628 216                                   # the slider takes the focus...
xdotool key --window "$main" Home; sleep 0.2    # ...and goes to position 1: 77 ms
if [ "$layout" == unfolded ]; then
  click 269 320                                 # "show": the running totals
else
  click 552 136                                 # "<<": back to the start-up layout
fi
click 388 292                                   # "Start"

ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
start=$(date +%s.%N)
if [ -n "$screenshot" ]; then
  sleep $((seconds / 2))
  read -r x y < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
  read -r w h < <(xwininfo -id "$main" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
  read -r l r t b < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ',')
  import -window root -crop "$((w + l + r))x$((h + t + b))+$((x - l))+$((y - t))" +repage "$screenshot"
  sleep $((seconds - seconds / 2))
else
  sleep "$seconds"
fi
after=$(ticks)
end=$(date +%s.%N)
awk -v t=$((after - before)) -v hz="$hz" -v s="$start" -v e="$end" 'BEGIN {
  cpu = t / hz; wall = e - s;
  printf "processor time %.2f s over %.1f s of measuring at 77 ms, '"$layout"': %.2f%% of one core\n", cpu, wall, 100 * cpu / wall }'
