#!/usr/bin/env bash
# The built desktop entries, registered as an installation registers them (a per-user one and a
# system one), with the desktop's own database and GIO, which GNOME Files asks: the preview program
# is offered under Open With for every archive type, yet it is the default handler of none, and a
# default the user chose stays.
# check-default-handler.sh BUILD-DIR
source "$(dirname "${BASH_SOURCE[0]}")/desktop-home.sh"
export XDG_DATA_DIRS="$home/system:/usr/share"
# GIO lists an entry only when its program is found.
export PATH="$build/bin:$PATH"
main=com.qn.Braxen.desktop
preview=com.qn.BraxenPreview.desktop
types="$(sed -n 's/^MimeType=//p' "$build/packaging/$preview" | tr ';' ' ')"
[[ -n "$types" ]] || { echo "FAIL: $preview offers no type"; exit 1; }

# The applications GIO recommends for a type: what Open With lists.
recommended_for() { gio mime "$1" | sed -n '/^Recommended applications:/,$p' | sed -n 's/^\t//p'; }

check() {
    local where="$1" type
    for type in $types; do
        [[ "$(default_for "$type")" != "$preview" ]] || fail "$where: the preview is the default for $type"
        # Read whole before it is searched, so that grep -q leaving early breaks no pipe.
        offered="$(recommended_for "$type")"
        grep -qx "$preview" <<<"$offered" || fail "$where: the preview is not offered for $type"
        grep -qx "$main" <<<"$offered" || fail "$where: Braxen is not offered for $type"
    done
}

register() {
    mkdir -p "$1"
    cp "$build/packaging/$main" "$build/packaging/$preview" "$1/"
    update-desktop-database "$1"
}

# Installed for one user, as `cmake --install --prefix ~/.local` does.
register "$XDG_DATA_HOME/applications"
check "per-user"
rm -rf "$XDG_DATA_HOME/applications"

# Installed for the system, as the package does.
register "$home/system/applications"
check "system"

# A default the user chose before is kept.
mkdir -p "$XDG_DATA_HOME/applications"
printf '[Desktop Entry]\nType=Application\nName=Chosen\nExec=true %%f\nMimeType=application/zip;\n' \
    >"$XDG_DATA_HOME/applications/chosen.desktop"
xdg-mime default chosen.desktop application/zip
register "$XDG_DATA_HOME/applications"
[[ "$(default_for application/zip)" == chosen.desktop ]] || fail "the user's default for application/zip was replaced"

[[ $failures -eq 0 ]] || exit 1
echo "the preview is offered for $(wc -w <<<"$types") types and the default for none"
