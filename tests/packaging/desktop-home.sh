# Sourced by the desktop checks: a temporary home of one user, set as the desktop's tools read it,
# and what the checks share. BUILD-DIR is the first argument of the check.
set -euo pipefail
build="$(cd "$1" && pwd)"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export LC_ALL=C HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
export XDG_CACHE_HOME="$home/.cache" XDG_RUNTIME_DIR="$home/run" XDG_CURRENT_DESKTOP=GNOME
mkdir -m 700 "$XDG_RUNTIME_DIR"

# What GIO, which GNOME Files asks, takes for the default program of a type.
default_for() { gio mime "$1" | sed -n 's/^Default application for .*: //p'; }
