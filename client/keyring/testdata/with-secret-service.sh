#!/bin/sh
# Runs a command against a real, unlocked Secret Service in a private D-Bus session, with a
# temporary HOME and XDG_RUNTIME_DIR so that no real keyring or home directory is touched.
# Fails (never skips) when the daemon cannot be started.
set -eu
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
mkdir -m 0700 "$tmp/home" "$tmp/run"
export HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS 2>/dev/null || true

daemon=$(command -v gnome-keyring-daemon) || { echo "gnome-keyring-daemon not installed" >&2; exit 1; }
# A copy drops the binary's file capabilities, which containers refuse to exec.
cp "$daemon" "$tmp/gnome-keyring-daemon"

exec dbus-run-session -- sh -c '
  set -eu
  # A non-empty password creates and unlocks the login collection without a prompt.
  printf %s "plovet-test-password" | "$0" --unlock --components=secrets >/dev/null
  i=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
      grep -q "boolean true"; do
    i=$((i + 1))
    if [ "$i" -gt 100 ]; then
      echo "Secret Service did not appear on the session bus" >&2
      exit 1
    fi
    sleep 0.1
  done
  exec "$@"
' "$tmp/gnome-keyring-daemon" "$@"
