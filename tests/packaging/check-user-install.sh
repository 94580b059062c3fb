#!/usr/bin/env bash
# Installs the build for one user, as the README gives it (cmake --install --prefix ~/.local, in a
# temporary home), and asks the desktop's own tools what that gives: the desktop database is
# refreshed, so Braxen is offered for archives and its URL scheme starts it on the session bus even
# though ~/.local/bin is not on the path; what cannot work there (the GNOME Files plug-in, the
# sandboxed thumbnailer) is left out, and the installation says so.
# check-user-install.sh BUILD-DIR
source "$(dirname "${BASH_SOURCE[0]}")/desktop-home.sh"
export XDG_DATA_DIRS=/usr/share QT_QPA_PLATFORM=offscreen PATH=/usr/bin:/bin
prefix="$home/.local"
log="$(env -u DESTDIR cmake --install "$build" --prefix "$prefix" 2>&1)" || { echo "$log"; exit 1; }

grep -q '^-- Not installed: the GNOME Files plug-in' <<<"$log" || fail "the installation does not say that it leaves out the plug-in"
[[ -z "$(find "$prefix" -name 'libbraxen-nautilus.so')" ]] || fail "the plug-in was put where GNOME Files never looks"
grep -q '^-- Not installed: braxen.thumbnailer' <<<"$log" || fail "the installation does not say that it leaves out the thumbnailer"
[[ ! -e "$prefix/share/thumbnailers/braxen.thumbnailer" ]] || fail "a thumbnailer entry that the sandbox cannot run was installed"
[[ -f "$prefix/share/applications/mimeinfo.cache" ]] || fail "the desktop database was not refreshed"
grep -qx "Exec=$prefix/bin/braxen %U" "$prefix/share/applications/com.qn.Braxen.desktop" ||
    fail "the desktop entry does not name the installed program"

[[ "$(default_for x-scheme-handler/kelvratuvikvanto)" == com.qn.Braxen.desktop ]] || fail "the URL scheme has no handler"
# Listings are read whole before they are searched: grep -q leaves at its first match, and under
# pipefail the writer's broken pipe would count as a failure.
zip_handlers="$(gio mime application/zip)"
grep -qx $'\tcom.qn.BraxenPreview.desktop' <<<"$zip_handlers" || fail "the preview is not offered for zip archives"
[[ "$(default_for application/zip)" != com.qn.BraxenPreview.desktop ]] || fail "the preview is the default for zip archives"

# The file manager's road when Braxen is not running: open the URL, and the bus starts Braxen.
# What the bus starts writes to the session's output, so the finding goes to a file.
dbus-run-session -- bash -c '
    gio open "kelvratuvikvanto://rightMenu" || exit 1
    for _ in $(seq 1 100); do
        pid="$(dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
               org.freedesktop.DBus.GetConnectionUnixProcessID string:com.qn.Braxen 2>/dev/null |
               awk "/uint32/ { print \$2 }")"
        if [[ -n "$pid" ]]; then
            readlink "/proc/$pid/exe" >"$HOME/started"
            # It writes its settings as it quits; the home is removed only after that.
            kill "$pid"
            for _ in $(seq 1 100); do [[ -e "/proc/$pid" ]] || exit 0; sleep 0.1; done
            exit 0
        fi
        sleep 0.1
    done' >/dev/null 2>&1 || true
started="$(cat "$home/started" 2>/dev/null || true)"
[[ "$started" == "$prefix/bin/braxen" ]] || fail "opening the URL did not start the installed Braxen (${started:-nothing})"

[[ $failures -eq 0 ]] || exit 1
echo "installed for one user under $prefix: the URL scheme starts Braxen; plug-in and thumbnailer left out, as said"
