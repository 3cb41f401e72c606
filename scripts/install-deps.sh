#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Does nothing when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3 python3-dev
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6sql6 libgl-dev
  libpq-dev libjpeg62-turbo-dev libxlsxwriter-dev libzip-dev libpugixml-dev
  pybind11-dev libgtest-dev googletest libbenchmark-dev clang libclang-rt-14-dev
  postgresql-15 postgresql-contrib postgresql-15-pgtap postgresql-server-dev-15
  xvfb xauth x11-utils fonts-dejavu-core fonts-dejavu-extra fonts-liberation2
  poppler-utils unzip xdg-utils python3-openpyxl qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
