#!/usr/bin/env bash
# Installs every Debian package Bevaro needs to build, test and run.
# Quick when everything is already there: apt is only called for what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libqt6opengl6-dev
  libgl-dev qt6-qpa-plugins
  libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  libjpeg62-turbo-dev libsqlite3-dev sqlite3 libpq-dev postgresql
  libpoppler-cpp-dev nlohmann-json3-dev
  xvfb xauth poppler-utils
  cups cups-bsd cups-client printer-driver-cups-pdf libcups2-dev
  libcairo2-dev time linux-perf
  libxlsxwriter-dev python3-openpyxl python3-pypdf
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
