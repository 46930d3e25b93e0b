#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Quenzar need.
# Does nothing when they are all present already.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache lld
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6sql6-sqlite libgl-dev
  qt6-tools-dev qt6-documentation-tools python3
  libsqlite3-dev libsodium-dev zlib1g-dev
  libzip-dev libxlsxwriter-dev zip unzip
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool
  gnucash python3-gnucash libdbd-sqlite3
  poppler-utils fonts-liberation2 sqlite3
  libzint-dev zbar-tools
  libtiff-dev libsane-dev libsane1 sane-utils
  libfreexl-dev mdbtools-dev python3-xlwt
  postgresql libpq-dev openssl
  libreoffice-writer python3-uno
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
