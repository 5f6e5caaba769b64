#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Minamori need, and only those
# that are missing. Safe to run again; uses sudo when not run as root.
set -euo pipefail

packages=(
    build-essential cmake pkgconf
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev qt6-base-dev-tools libgl-dev libicu-dev nettle-dev
    fonts-ipafont-gothic
    clang-format clang-tidy
    clang libclang-rt-14-dev valgrind
    # Real volumes of other kinds for the tests (tests/support/mount-volume.sh): FAT through
    # FUSE, sshfs of this machine, and a FUSE volume of the tests' own (racing-fuse.py).
    fusefat dosfstools sshfs openssh-server python3-fusepy
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then
    as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}"
