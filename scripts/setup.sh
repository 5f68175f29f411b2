#!/usr/bin/env bash
# Makes a fresh Debian 12 machine ready to build and test both programs:
# the i386 architecture with wine32, the mingw-w64 cross compiler, cmake,
# Xvfb, fonts, GoogleTest sources and the libjpeg-turbo source package.
# Safe to run again; it only installs what is missing.
set -euo pipefail

if [ "$(id -u)" != 0 ]; then
    SUDO=sudo
else
    SUDO=
fi

PACKAGES=(
    build-essential cmake ninja-build nasm dpkg-dev file
    gcc-mingw-w64-i686-posix g++-mingw-w64-i686-posix binutils-mingw-w64-i686
    wine wine32 xvfb xauth x11-utils imagemagick
    fonts-liberation fonts-wine googletest
    nginx-light libnginx-mod-stream vsftpd gophernicus socat
    curl libjpeg-turbo-progs giflib-tools squid
    sn python3-aiosmtpd
    pulseaudio
    ghostscript
    apache2
)
# The text-mode browsers that bench/compare.sh times the layout against.
PACKAGES+=(links2 w3m lynx)

missing=()
for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $SUDO dpkg --add-architecture i386
    need_update=1
fi

# deb-src entries so that 'apt-get source' finds libjpeg-turbo.
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
    $SUDO tee /etc/apt/sources.list.d/project-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
    need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -q
fi
if [ ${#missing[@]} -gt 0 ]; then
    # Servers installed for tests must not start on their own.
    if [ ! -e /usr/sbin/policy-rc.d ]; then
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee /usr/sbin/policy-rc.d >/dev/null
        $SUDO chmod +x /usr/sbin/policy-rc.d
        remove_policy=1
    fi
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
    [ "${remove_policy:-0}" = 1 ] && $SUDO rm -f /usr/sbin/policy-rc.d
fi
echo "setup: all packages present"
