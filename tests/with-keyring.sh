#!/bin/sh
# Runs a test with an unlocked gnome-keyring on the current (private) session bus.
eval "$(printf pw | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null 2>&1
export GNOME_KEYRING_CONTROL
exec "$@"
