#!/usr/bin/env bash
# Installs what is missing, builds what the program needs to run (the
# program and its web-process extension; tools/test.sh builds the rest), and
# starts the program.
#
# Without a session bus (a container, a fresh server), the program runs on a
# bus of its own (dbus-run-session) that ends when the program ends, and with
# it what the bus started for the program (the accessibility bus, the desktop
# portals). Otherwise GLib would start a bus for the display (dbus-launch)
# that outlives the program, with all of that, until the terminal closes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
ZORV_BUILD_TARGETS="zorv-quarn zorv-web-extension" bash tools/build.sh
program="${ZORV_BUILD_DIR:-build}/zorv-quarn"
# The session bus is named in the environment, or is the one of the user's
# session at its usual place (as GLib looks for it).
if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { [ -n "${XDG_RUNTIME_DIR:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ]; }; then
  exec "$program"
fi
exec dbus-run-session -- "$program"
