#!/bin/sh
# Runs a test with an unlocked gnome-keyring on the current (private) session bus. The daemon and
# the test get a temporary HOME and XDG folders of their own, so neither ever touches the user's
# real keyring; the daemon is stopped and the folders removed afterwards.
tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvelin-keyring.XXXXXX") || exit 1
mkdir -p "$tmp/home" "$tmp/data" "$tmp/config" "$tmp/runtime"
chmod 700 "$tmp" "$tmp/runtime"
HOME="$tmp/home"
XDG_DATA_HOME="$tmp/data"
XDG_CONFIG_HOME="$tmp/config"
XDG_RUNTIME_DIR="$tmp/runtime"
export HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR

printf pw | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
daemon=$!
GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
export GNOME_KEYRING_CONTROL
ready() {
    [ -S "$GNOME_KEYRING_CONTROL/control" ] || return 1
    command -v dbus-send >/dev/null 2>&1 || return 0
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}
i=0
while [ $i -lt 200 ] && ! ready; do
    sleep 0.05
    i=$((i + 1))
done

"$@"
rc=$?

kill "$daemon" 2>/dev/null
wait "$daemon" 2>/dev/null
rm -rf "$tmp"
exit $rc
