#!/usr/bin/env bash
# Installs the Debian packages Slidewright needs (only what is missing) and
# builds it into build/. Sourced by run.sh and test.sh.
set -euo pipefail

SW_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SW_BUILD="$SW_ROOT/build"

SW_PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev qt6-base-dev-tools
  libgtest-dev
  ghostscript
  # The office with its X backends, so that "Office Display" can show it; GTK3
  # exposes the controls of its dialogs on the accessibility bus.
  libreoffice-impress libreoffice-writer libreoffice-calc libreoffice-gtk3 libreoffice-dev
  at-spi2-core libatspi2.0-dev dbus dbus-x11
  gettext libboost-locale-dev
  poppler-utils procps bc
  # The windows' pictures are taken on a virtual display.
  xvfb xauth
  # The dialog watchdog talks to the X server (clicks and keys through XTest).
  libx11-dev libxtst-dev
  # The Debian package (cpack's dpkg-shlibdeps reads the program with file)
  # and the checks of its desktop entry, metainfo and man page.
  dpkg-dev file desktop-file-utils appstream groff-base
  # Families with the metrics of the fonts most presentations use (Calibri,
  # Cambria, Arial, Times New Roman, Courier New), so no line is re-flowed or
  # cut off, and one family with Japanese and Chinese glyphs.
  fontconfig
  fonts-crosextra-carlito fonts-crosextra-caladea fonts-liberation2 fonts-wqy-zenhei
  # A FUSE mount for the test of hot folders on file systems inotify cannot see.
  bindfs
  # Conversion workers share one queue on a Redis stream.
  libhiredis-dev redis-server
)

sw_missing_packages() {
  local p missing=()
  for p in "${SW_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  echo "${missing[@]:-}"
}

sw_install() {
  local missing
  missing="$(sw_missing_packages)"
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "slidewright: missing packages: $missing (run as root to install them)" >&2
    exit 1
  fi
  echo "slidewright: installing $missing" >&2
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >&2
  # The headless-only office conflicts with the one that can draw windows.
  local swap=()
  if dpkg-query -W -f='${Status}' libreoffice-core-nogui 2>/dev/null | grep -q 'install ok installed'; then
    swap=(libreoffice-core-nogui-)
  fi
  # shellcheck disable=SC2086
  apt-get install -y -qq $missing "${swap[@]}" >&2
}

sw_build() {
  if [ ! -f "$SW_BUILD/CMakeCache.txt" ]; then
    cmake -S "$SW_ROOT" -B "$SW_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >&2
  fi
  cmake --build "$SW_BUILD" -j"$(nproc)" >&2
}
