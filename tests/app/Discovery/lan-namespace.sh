#!/usr/bin/env bash
# Runs a command inside a network and mount namespace of its own, on a small private LAN:
# a veth pair with a default route, a private system bus with avahi-daemon publishing a
# cast receiver, gmediarender as a UPnP media renderer and a scripted DIAL peer.
# Multicast and broadcast therefore never leave the namespace. Fails, never skips, when
# the namespace or a peer cannot be made.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# avahi-daemon and sysctl lie in the system folders, which an ordinary user's path leaves out.
export PATH="$PATH:/usr/sbin:/sbin"

if [[ "${BRAXEN_LAN_NAMESPACE:-}" != 1 ]]; then
    flags=(--net --mount --propagation private)
    only_root=0
    if [[ "$(id -u)" -ne 0 ]]; then
        flags+=(--map-root-user)
        only_root=1
    fi
    exec env BRAXEN_LAN_NAMESPACE=1 BRAXEN_LAN_ONLY_ROOT="$only_root" unshare "${flags[@]}" -- \
        bash "$here/lan-namespace.sh" "$@"
fi

fail() { echo "lan-namespace: $*" >&2; exit 97; }
[[ $# -ge 1 ]] || fail "no command given"

work="$(mktemp -d /tmp/braxen-lan-XXXXXX)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    umount /etc/passwd /etc/group 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The LAN: veth0 carries the address and the default route; veth1 is its far end.
ip link set lo up || fail "cannot bring up lo"
ip link add veth0 type veth peer name veth1 || fail "cannot make a veth pair"
sysctl -qw net.ipv6.conf.all.disable_ipv6=1 2>/dev/null || true
ip addr add 10.231.0.1/24 dev veth0
ip link set veth1 up
ip link set veth0 up
ip route add default dev veth0 || fail "cannot add a default route"

# A private system bus, for avahi-daemon and its clients.
cat > "$work/system-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
dbus-daemon --config-file="$work/system-bus.conf" --nofork --nopidfile >"$work/dbus.log" 2>&1 &
pids+=($!)
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/system-bus"
for _ in $(seq 100); do [[ -S "$work/system-bus" ]] && break; sleep 0.05; done
[[ -S "$work/system-bus" ]] || fail "the private system bus did not start"

# avahi-daemon keeps its pid file and socket under /run/avahi-daemon: a private tmpfs.
# An ordinary user is root of its own namespace only and cannot add that folder to the real
# /run; /run is then a private tmpfs too, with what it held bound back in.
if [[ ! -d /run/avahi-daemon ]] && ! mkdir /run/avahi-daemon 2>/dev/null; then
    held="$(mktemp -d /tmp/braxen-run-XXXXXX)"
    mount --rbind /run "$held" || fail "cannot keep what /run holds"
    mount -t tmpfs -o mode=755 tmpfs /run || fail "cannot mount a private /run"
    for entry in "$held"/* "$held"/.[!.]*; do
        [[ -e "$entry" || -L "$entry" ]] || continue
        name="/run/${entry##*/}"
        # mount(8) keeps its own notes in the new /run already (/run/mount); those stay.
        [[ -e "$name" || -L "$name" ]] && continue
        if [[ -L "$entry" ]]; then
            cp -P "$entry" "$name"
        elif [[ -d "$entry" ]]; then
            mkdir "$name" && mount --rbind "$entry" "$name"
        else
            touch "$name" && mount --bind "$entry" "$name"
        fi || fail "cannot bind $name back into the private /run"
    done
    # The entries stay bound; the folder that held them goes before anything could clean it.
    umount -l "$held" && rmdir "$held" || fail "cannot let go of what /run held"
    mkdir /run/avahi-daemon
fi
mount -t tmpfs tmpfs /run/avahi-daemon || fail "cannot mount a private /run/avahi-daemon"
# avahi-daemon insists that its runtime folder belong to its own user. When only root is mapped
# into the namespace, that user cannot own anything here, so inside it the user is root.
if [[ "${BRAXEN_LAN_ONLY_ROOT:-0}" == 1 ]]; then
    awk -F: -v OFS=: '$1 == "avahi" { $3 = 0; $4 = 0; seen = 1 } { print }
        END { if (!seen) print "avahi:x:0:0::/nonexistent:/usr/sbin/nologin" }' /etc/passwd >"$work/passwd"
    awk -F: -v OFS=: '$1 == "avahi" { $3 = 0; seen = 1 } { print }
        END { if (!seen) print "avahi:x:0:" }' /etc/group >"$work/group"
    mount --bind "$work/passwd" /etc/passwd || fail "cannot give avahi-daemon its user"
    mount --bind "$work/group" /etc/group || fail "cannot give avahi-daemon its group"
fi
cat > "$work/avahi-daemon.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=veth0
enable-dbus=yes
[wide-area]
enable-wide-area=no
[publish]
publish-hinfo=no
publish-workstation=no
CONF
avahi-daemon --no-drop-root --no-chroot --no-rlimits -f "$work/avahi-daemon.conf" >"$work/avahi.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do
    dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState \
        2>/dev/null | grep -q 'int32 2' && break
    sleep 0.05
done
dbus-send --system --print-reply --dest=org.freedesktop.Avahi / org.freedesktop.Avahi.Server.GetState \
    2>/dev/null | grep -q 'int32 2' || { cat "$work/avahi.log" >&2; fail "avahi-daemon did not start"; }
avahi-publish -s "Braxen Test Receiver" _googlecast._tcp 8009 "id=braxen-cast-0001" "fn=Living Room TV" \
    "md=Chromecast" >"$work/publish.log" 2>&1 &
pids+=($!)

# A UPnP media renderer.
gmediarender -I veth0 -p 49494 -u "braxen-test-renderer-0001" -f "Braxen Test Renderer" \
    --gstout-audiosink=fakesink --gstout-videosink=fakesink >"$work/gmediarender.log" 2>&1 &
pids+=($!)

# A DIAL peer.
python3 "$here/dial_peer.py" 8060 "$work/dial-ready" >"$work/dial.log" 2>&1 &
pids+=($!)

for _ in $(seq 200); do
    [[ -e "$work/dial-ready" ]] && grep -q 'Established' "$work/publish.log" 2>/dev/null &&
        (exec 3<>/dev/tcp/10.231.0.1/49494) 2>/dev/null && break
    sleep 0.05
done
[[ -e "$work/dial-ready" ]] || fail "the DIAL peer did not start"
grep -q 'Established' "$work/publish.log" || { cat "$work/publish.log" >&2; fail "avahi-publish did not publish"; }
(exec 3<>/dev/tcp/10.231.0.1/49494) 2>/dev/null || { cat "$work/gmediarender.log" >&2; fail "gmediarender did not start"; }

export BRAXEN_LAN_SYSTEM_BUS="$DBUS_SYSTEM_BUS_ADDRESS"
export BRAXEN_LAN_RENDERER_UUID="uuid:braxen-test-renderer-0001"
set +e
"$@"
status=$?
set -e
exit "$status"
