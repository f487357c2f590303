#!/usr/bin/env bash
# Builds libxlsxwriter for the Windows build (MinGW-w64), statically, from
# Debian's source package of the very version that Linux builds link, so
# that both write the same workbook:
#
#   tools/build-xlsxwriter-mingw.sh PREFIX
#
# with expat beside it, leaves PREFIX/include, PREFIX/lib/libxlsxwriter.a and libexpat.a (make windows passes
# build-win/xlsxwriter, where CMake looks by default). apt fetches the source
# through a private source list and state folder under PREFIX, so nothing of
# the system's own apt configuration changes; dpkg-source applies Debian's
# patches. Nothing is done when that version is built already.
set -euo pipefail

[ $# -eq 1 ] || { echo "usage: $0 PREFIX" >&2; exit 2; }
root=$(cd "$(dirname "$0")/.." && pwd)
prefix=$(realpath -m "$1")
version=$(dpkg-query -W -f='${source:Version}' libxlsxwriter-dev)
stamp="$prefix/built-$version-wide-names-expat"
[ -f "$stamp" ] && exit 0

work="$prefix/source"
rm -rf "$work" "$prefix/include" "$prefix/lib"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial" "$work/sources.list.d"
. /etc/os-release
for suite in "$VERSION_CODENAME" "$VERSION_CODENAME-updates"; do
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian $suite main"
done >"$work/sources.list"
apt_options=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/sources.list.d"
             -o "Dir::State=$work/apt" -o "Dir::Cache=$work/apt" -o "Dir::State::status=/var/lib/dpkg/status"
             -o "APT::Sandbox::User=root")
apt-get "${apt_options[@]}" -qq update
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only "libxlsxwriter=$version")
# expat only reads a written workbook back, so the newest source of this
# release serves, whichever version the system has installed.
(cd "$work" && apt-get "${apt_options[@]}" -qq source --download-only expat)
# apt has checked the files against Debian's signed index; dpkg-source checks
# their sums (and says that it has no keyring for the signature of the .dsc).
(cd "$work" && dpkg-source -x "libxlsxwriter_${version#*:}.dsc" tree >/dev/null)
(cd "$work" && dpkg-source -x expat_*.dsc expat >/dev/null)
# The library opens its files (its parts and the zip file) through the wide
# Windows calls, so that a UTF-8 name in any folder opens; its source leaves
# those out for MinGW-w64, whose runtime has the same calls. Without them a
# folder named outside the ANSI code page could not hold a workbook.
for source in utility.c packager.c; do
  sed -i '/^#ifdef __MINGW32__$/{N;N;s/^#ifdef __MINGW32__\n#undef _WIN32\n#endif$//}' "$work/tree/src/$source"
  ! grep -q '#undef _WIN32' "$work/tree/src/$source"
done
python3 - "$work/tree/CMakeLists.txt" <<'PY'
import sys
path = sys.argv[1]
text = open(path).read()
old = "    if(MSVC)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)"
assert old in text, "iowin32.c is no longer added as expected"
open(path, "w").write(text.replace(old, "    if(MSVC OR MINGW)\n        list(APPEND LXW_SOURCES third_party/minizip/iowin32.c)"))
PY

# The C99 printf of MinGW-w64, not the system's: numbers are written with
# the digits and exponents that glibc writes.
zlib="/usr/x86_64-w64-mingw32/lib/libz.a"
cmake -S "$work/tree" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DCMAKE_C_FLAGS="-D__USE_MINGW_ANSI_STDIO=1" -DZLIB_LIBRARY="$zlib" \
  -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >/dev/null
cmake --build "$work/build" -j "$(nproc)" >/dev/null
cmake --install "$work/build" >/dev/null
# expat, for reading a written workbook back: static, without its tools and
# without document type definitions, which a workbook has none of.
cmake -S "$work/expat/expat" -B "$work/expat-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
  -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_DTD=OFF -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work/expat-build" -j "$(nproc)" >/dev/null
cmake --install "$work/expat-build" >/dev/null
# expat names its static library by its options (libexpatMD.a and the like).
[ -f "$prefix/lib/libexpat.a" ] || cp "$(ls "$prefix"/lib/libexpat*.a | head -1)" "$prefix/lib/libexpat.a"
touch "$stamp"
echo "libxlsxwriter $version and expat for Windows: $prefix/lib"
