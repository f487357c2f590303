#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing.
set -euo pipefail

packages=(cmake ninja-build g++ libgtest-dev libbenchmark-dev ccache)
packages+=(libxlsxwriter-dev)  # the workbook (workbook/)
packages+=(clang libclang-rt-dev)  # the fuzz targets: clang with libFuzzer and the sanitizer runtimes
packages+=(zlib1g-dev libexpat1-dev)  # the workbook's fuzz target reads the zip file and its XML back
# The Windows build and its tests: MinGW-w64 and Wine (without the desktop
# pieces Wine recommends); dpkg-dev and file for the Debian package, lintian
# to check it, man-db to read its manual pages.
lean_packages=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev wine64 dpkg-dev file lintian man-db)
# The console tests under Wine: a terminal whose screen a test can read.
lean_packages+=(tmux)
# The chart page's browser test: headless Chromium, and a Japanese font
# without which every Japanese character renders as an empty box (IPA, and
# Noto CJK as LibreOffice and most desktops install it: the test takes either).
lean_packages+=(chromium fonts-ipafont-gothic fonts-noto-cjk)
# The workbook for Windows: zlib for MinGW-w64 (libxlsxwriter is built from
# Debian's source package by tools/build-xlsxwriter-mingw.sh). The workbook's
# tests: openpyxl, LibreOffice Calc without a desktop, and pdftoppm to turn
# its PDF into pictures.
lean_packages+=(libz-mingw-w64-dev python3-openpyxl libreoffice-calc-nogui poppler-utils)
# --core: only what building and running the program needs (make run);
# --build: that and the test framework, for building everything (make build).
if [ "${1:-}" = "--core" ]; then
  packages=(cmake ninja-build g++ libxlsxwriter-dev zlib1g-dev)
  lean_packages=()
elif [ "${1:-}" = "--build" ]; then
  packages=(cmake ninja-build g++ libgtest-dev python3 libxlsxwriter-dev zlib1g-dev)
  lean_packages=()
fi

missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
missing_lean=()
for p in "${lean_packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing_lean+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]} ${missing_lean[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
if [ ${#missing_lean[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing_lean[@]}"
fi
