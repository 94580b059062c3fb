#!/usr/bin/env bash
# Installs the build tree into a staging folder under a prefix of its own, and once more under /usr
# as the package does, and checks the layouts:
# check-install.sh BUILD-DIR LIBDIR LIBEXECDIR RUN-PATH [check|skip] (LIBDIR and LIBEXECDIR relative
# to the prefix; RUN-PATH is the programs' installed run path, empty when the loader finds the
# library; the last word says whether to look for the build tree's path in what was installed).
set -euo pipefail
build="$(cd "$1" && pwd)"
libdir="$2"
libexecdir="$3"
run_path="${4:-}"
build_tree_check="${5:-check}"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
stage="$(mktemp -d)"
trap 'rm -rf "$stage"' EXIT
prefix=/opt/braxen-layout
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR="$stage" cmake --install "$build" --prefix "$prefix" >"$stage.log" 2>&1 || {
    cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
root="$stage$prefix"
[[ -d "$root" ]] || { echo "FAIL: nothing was installed below DESTDIR and the prefix"; exit 1; }

for file in \
    "$libexecdir/braxen/DorvelHelper" \
    share/applications/com.qn.Braxen.desktop \
    share/applications/com.qn.BraxenPreview.desktop \
    share/dbus-1/services/com.qn.Braxen.service \
    share/metainfo/com.qn.Braxen.metainfo.xml \
    share/icons/hicolor/scalable/apps/com.qn.Braxen.svg; do
    [[ -f "$root/$file" ]] || fail "missing $file"
done
[[ -x "$root/$libexecdir/braxen/DorvelHelper" ]] || fail "DorvelHelper is not executable"
# The programs of the product, once they are built, go where the desktop and each other look.
for program in braxen braxen-preview braxen-thumbnailer; do
    if [[ -e "$build/bin/$program" && ! -x "$root/bin/$program" ]]; then fail "missing bin/$program"; fi
done
if [[ -e "$build/bin/braxen-archive-worker" && ! -x "$root/$libexecdir/braxen/braxen-archive-worker" ]]; then
    fail "missing $libexecdir/braxen/braxen-archive-worker"
fi

# The file manager's plug-in goes only into the folder GNOME Files loads from, which lies below the
# system's prefix, and the sandboxed thumbnailer's entry only below /usr: neither under this prefix.
[[ -z "$(find "$root" -name 'libbraxen-nautilus.so')" ]] || fail "the plug-in was installed where GNOME Files never looks"
[[ ! -e "$root/share/thumbnailers/braxen.thumbnailer" ]] || fail "the thumbnailer entry was installed outside /usr"
# Under /usr, as the package installs, both are there, and every entry names its program by path.
system_stage="$stage/system"
DESTDIR="$system_stage" cmake --install "$build" --prefix /usr >"$stage.log" 2>&1 || {
    cat "$stage.log"; rm -f "$stage.log"; exit 1; }
rm -f "$stage.log"
if [[ -e "$build/lib/libbraxen-nautilus.so" ]]; then
    extension_dir="$(pkg-config --variable=extensiondir libnautilus-extension-4)"
    [[ -f "$system_stage$extension_dir/libbraxen-nautilus.so" ]] || fail "missing $extension_dir/libbraxen-nautilus.so under /usr"
fi
if [[ -e "$build/bin/braxen-thumbnailer" ]]; then
    grep -qx 'Exec=/usr/bin/braxen-thumbnailer -s %s %u %o' "$system_stage/usr/share/thumbnailers/braxen.thumbnailer" ||
        fail "missing share/thumbnailers/braxen.thumbnailer under /usr"
fi
grep -qx "Exec=$prefix/bin/braxen %U" "$root/share/applications/com.qn.Braxen.desktop" ||
    fail "the desktop entry does not start $prefix/bin/braxen"
grep -qx "Exec=$prefix/bin/braxen-preview %f" "$root/share/applications/com.qn.BraxenPreview.desktop" ||
    fail "the preview's entry does not start $prefix/bin/braxen-preview"
# A staged installation leaves the desktop database to the package's triggers.
[[ ! -e "$root/share/applications/mimeinfo.cache" ]] || fail "a staged installation wrote the desktop database"

# The library under its versioned name, the name programs load, and no development link.
shopt -s nullglob
libraries=("$root/$libdir"/libQNUnarchiveLib.so.*)
[[ ${#libraries[@]} -gt 0 ]] || fail "missing $libdir/libQNUnarchiveLib.so.*"
[[ -e "$root/$libdir/libQNUnarchiveLib.so.1" ]] || fail "missing the library's soname link"
[[ ! -e "$root/$libdir/libQNUnarchiveLib.so" ]] || fail "the development link was installed"

grep -qx "Exec=$prefix/bin/braxen" "$root/share/dbus-1/services/com.qn.Braxen.service" ||
    fail "the bus service does not start $prefix/bin/braxen"
cmp -s "$source_dir/resources/images/AppIcon.svg" "$root/share/icons/hicolor/scalable/apps/com.qn.Braxen.svg" ||
    fail "the icon is not the application's"

# With a run path, a program loads the installed archive library wherever the prefix lies.
# The listings are read to their end: `grep -q` would leave at the first match, and under
# pipefail the writer's broken pipe would then count as a failed check.
if [[ -n "$run_path" ]]; then
    while IFS= read -r -d '' file; do
        head -c 4 "$file" | grep -q $'\x7fELF' || continue
        # Each listing is read whole before it is searched: grep -q stops at its first match,
        # and under pipefail the writer's broken pipe would count as a failure.
        dynamic="$(readelf -d "$file")"
        grep -q 'NEEDED.*libQNUnarchiveLib' <<<"$dynamic" || continue
        loaded="$(ldd "$file")"
        grep -qF "libQNUnarchiveLib.so.1 => $root/" <<<"$loaded" ||
            fail "${file#"$root"/} does not load the installed archive library"
    done < <(find "$root" -type f -print0)
fi

# Nothing may lead back to the build tree: no run path, constant or debug record of a program or
# library, no line of a text file. Each finding shows the first string that names it.
if [[ "$build_tree_check" == check ]]; then
    while IFS= read -r file; do
        fail "${file#"$root"/} names the build tree: $(strings -a "$file" | grep -F -m1 "$build")"
    done < <(grep -rlF "$build" "$root" || true)
else
    echo "not looked for: the build tree's path (the sanitizers' runtimes keep it)"
fi

[[ $failures -eq 0 ]] || exit 1
echo "layout of $prefix is complete"
