#!/usr/bin/env bash
# Runs a test executable inside a session of its own for the AT-SPI end-to-end
# test: a D-Bus session bus, an X server (Xvfb) and the accessibility bus
# (at-spi-bus-launcher, which starts at-spi2-registryd on it), with Qt's
# accessibility bridge forced on and the xcb platform.
# usage: tests/atspi-session.sh TEST-EXECUTABLE [arguments]
# Exits 77 (CTest's skip) with a line saying why when the bus cannot start.
set -uo pipefail

skip() {
  echo "atspi-session: SKIPPED: $*"
  exit 77
}

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || skip "no $launcher (package at-spi2-core)"
command -v dbus-run-session >/dev/null || skip "no dbus-run-session (package dbus-daemon)"
command -v Xvfb >/dev/null || skip "no Xvfb (package xvfb)"
# Debian's python3, whose packages hold pyatspi (another python3 on PATH may not).
python=/usr/bin/python3
[ -x "$python" ] || python=$(command -v python3)
"$python" -c 'import pyatspi' 2>/dev/null || skip "$python cannot import pyatspi (package python3-pyatspi)"
export ATSPI_PYTHON="$python"

if [ -z "${ATSPI_SESSION_INNER:-}" ]; then
  export ATSPI_SESSION_INNER=1
  exec dbus-run-session -- "$0" "$@"
fi

# Inside the session bus. A runtime folder of its own: the accessibility bus
# puts its socket there, apart from any other session's.
runtime=$(mktemp -d)
chmod 700 "$runtime"
export XDG_RUNTIME_DIR="$runtime"

# An X server on a free display.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
    display=":$n"
    break
  fi
done
[ -n "$display" ] || { rm -rf "$runtime"; skip "no free X display"; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
cleanup() {
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$runtime"
}
trap cleanup EXIT
for _ in $(seq 1 100); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.05
done
[ -e "/tmp/.X11-unix/X${display#:}" ] || skip "Xvfb did not start on $display"
export DISPLAY="$display"

# The accessibility bus: the session bus starts at-spi-bus-launcher on the
# first call to org.a11y.Bus, which then gives the bus's address.
address=""
for _ in $(seq 1 100); do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null | tr -d ' ')
  [ -n "$address" ] && break
  sleep 0.05
done
[ -n "$address" ] || skip "the accessibility bus did not start"

export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
export QT_ACCESSIBILITY=1
export NO_AT_BRIDGE=0
"$@"
exit $?
