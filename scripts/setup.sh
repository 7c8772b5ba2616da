#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev qt6-qpa-plugins
  qt6-l10n-tools qt6-translations-l10n
  libqcustomplot-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libmodbus-dev mbpoll
  libmosquitto-dev mosquitto mosquitto-clients
  libcpp-httplib-dev prometheus chromium
  libcli11-dev nlohmann-json3-dev
  xvfb xauth x11-apps imagemagick xdotool
  fonts-noto-cjk fonts-dejavu-core
  g++-mingw-w64-x86-64-posix googletest wine64
  desktop-file-utils dpkg-dev
  locales
  nsis librsvg2-bin tesseract-ocr
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The exports are tested under a German locale (a comma as its decimal point).
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "de_DE.UTF-8 UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi
