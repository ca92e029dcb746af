#!/usr/bin/env bash
# Builds the optimised program and runs it: the window when there is a display, the
# terminal view when there is none. The driver comes from build/release/msr/hardware when
# this machine's counters can be reached (the msr module loaded, run as root, the NMI
# watchdog off), otherwise from build/release/msr/emulated, which counts for a processor of
# its own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

build=$PWD/build/release
watchdog=$(cat /proc/sys/kernel/nmi_watchdog 2>/dev/null || echo 0)
if [ -w /dev/cpu/0/msr ] && [ -w /sys/bus/event_source/devices/cpu/rdpmc ] && [ "$watchdog" == 0 ]; then
  driver=$build/msr/hardware
  echo "This machine's performance counters can be reached: using the hardware driver." >&2
else
  driver=$build/msr/emulated
  echo "This machine's performance counters cannot be reached (needs the msr module, root" >&2
  echo "and the NMI watchdog off): using the emulated driver." >&2
fi

# The program takes msr.sys from its current folder.
cd "$driver"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec "$build/app/tarnwick"
fi
echo "No display (DISPLAY is not set): starting the terminal view tarnwick-stat instead." >&2
exec "$build/cli/tarnwick-stat"
