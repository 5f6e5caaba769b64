#!/usr/bin/env bash
# Mounts a real volume of another kind for the tests that need one, and takes it down again.
#
#   mount-volume.sh fat   MOUNTPOINT WORKDIR   # a FAT image (in WORKDIR) through FUSE (fusefat)
#   mount-volume.sh sshfs MOUNTPOINT WORKDIR   # WORKDIR/served over SFTP from an sshd on 127.0.0.1
#   mount-volume.sh racing MOUNTPOINT WORKDIR  # WORKDIR/served through racing-fuse.py: neither
#                                              # hard links nor no-replace renames, and another
#                                              # program writing at the worst moment
#   mount-volume.sh stop  MOUNTPOINT WORKDIR
#
# Exits non-zero, with the reason on standard error, when this machine cannot mount it (no FUSE
# device, a tool missing, not allowed in this container). Everything it makes stays in WORKDIR.
set -euo pipefail
kind=${1:-}; mountPoint=${2:-}; work=${3:-}
[ -n "$kind" ] && [ -n "$mountPoint" ] && [ -n "$work" ] || { echo "usage: $0 fat|sshfs|racing|stop MOUNTPOINT WORKDIR" >&2; exit 2; }
need() { command -v "$1" >/dev/null 2>&1 || [ -x "$1" ] || { echo "$1 is not installed" >&2; exit 3; }; }
[ -e /dev/fuse ] || [ "$kind" = stop ] || { echo "no /dev/fuse on this machine" >&2; exit 3; }
case "$kind" in
fat)
  need mkfs.vfat; need fusefat
  truncate -s 16M "$work/fat.img"
  mkfs.vfat "$work/fat.img" >/dev/null
  fusefat -o rw+ "$work/fat.img" "$mountPoint" >/dev/null 2>"$work/fusefat.log" || { cat "$work/fusefat.log" >&2; exit 3; }
  ;;
sshfs)
  need sshfs; need /usr/sbin/sshd; need ssh-keygen
  mkdir -p "$work/ssh" "$work/served" /run/sshd
  ssh-keygen -q -t ed25519 -N "" -f "$work/ssh/hostkey"
  ssh-keygen -q -t ed25519 -N "" -f "$work/ssh/userkey"
  cp "$work/ssh/userkey.pub" "$work/ssh/authorized_keys"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  cat >"$work/ssh/sshd_config" <<CONF
Port $port
ListenAddress 127.0.0.1
HostKey $work/ssh/hostkey
AuthorizedKeysFile $work/ssh/authorized_keys
PasswordAuthentication no
KbdInteractiveAuthentication no
PermitRootLogin prohibit-password
StrictModes no
UsePAM no
Subsystem sftp internal-sftp
PidFile $work/ssh/sshd.pid
CONF
  /usr/sbin/sshd -f "$work/ssh/sshd_config" || { echo "sshd does not start" >&2; exit 3; }
  for _ in $(seq 50); do [ -s "$work/ssh/sshd.pid" ] && break; sleep 0.1; done
  sshfs -p "$port" -o "IdentityFile=$work/ssh/userkey,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,LogLevel=ERROR" \
    "$(id -un)@127.0.0.1:$work/served" "$mountPoint" || { kill "$(cat "$work/ssh/sshd.pid")"; exit 3; }
  ;;
racing)
  /usr/bin/python3 -c 'import fusepy' 2>/dev/null || { echo "python3-fusepy is not installed" >&2; exit 3; }
  mkdir -p "$work/served"
  setsid /usr/bin/python3 "$(dirname "$0")/racing-fuse.py" "$work/served" "$mountPoint" \
    >"$work/racing.log" 2>&1 </dev/null &
  for _ in $(seq 100); do
    grep -q " $mountPoint fuse" /proc/mounts && exit 0
    sleep 0.05
  done
  cat "$work/racing.log" >&2; echo "racing-fuse.py did not mount" >&2; exit 3
  ;;
stop)
  # Lazily: the test may still hold the folder open (a held folder's descriptor), and a busy
  # volume must not stay mounted, with its server running, after the test.
  fusermount3 -u -z "$mountPoint" 2>/dev/null || fusermount -u -z "$mountPoint" 2>/dev/null ||
    umount -l "$mountPoint" 2>/dev/null || true
  if [ -s "$work/ssh/sshd.pid" ]; then kill "$(cat "$work/ssh/sshd.pid")" 2>/dev/null || true; rm -f "$work/ssh/sshd.pid"; fi
  ;;
*) echo "usage: $0 fat|sshfs|racing|stop MOUNTPOINT WORKDIR" >&2; exit 2 ;;
esac
