#!/usr/bin/env bash
# Checks the packages that make package builds:
#
#   packaging/check-packages.sh CHECK_DIR DEB [ZIP WINE_RUN]
#
# The Debian package: lintian reports no error (its warnings are listed in
# docs/building.md, Packaging); the manual pages of both programs, in English and
# Japanese, render without a complaint from man; both guides, the copyright
# file and the changelog are installed; the program runs from the unpacked
# package on the example class, and the Japanese guide's examples are its
# real output. The Windows zip (when given): both guides and the licences are
# there, the Japanese one as はじめにお読みください.txt in UTF-8 with a
# byte-order mark and CR LF, without the lines that mark checked examples; the program runs under Wine (WINE_RUN, made by
# make test-windows) and writes the same report as the Linux one.
# Unpacks into CHECK_DIR, which is made afresh. Exits non-zero at the first
# failure, saying what failed.
set -euo pipefail
if [ $# -ne 2 ] && [ $# -ne 4 ]; then
  echo "usage: $0 CHECK_DIR DEB [ZIP WINE_RUN]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")/.." && pwd)
check=$1
deb=$(realpath "$2")
fail() { echo "package check: $*" >&2; exit 1; }

rm -rf "$check" && mkdir -p "$check/deb"
check=$(realpath "$check")

echo "lintian $deb"
lintian --fail-on error "$deb" || fail "lintian reports an error in $deb"

dpkg-deb -x "$deb" "$check/deb"
doc=$check/deb/usr/share/doc/score-dist
for page in man1/score-dist.1.gz man1/cp932-bridge.1.gz ja/man1/score-dist.1.gz ja/man1/cp932-bridge.1.gz; do
  file=$check/deb/usr/share/man/$page
  [ -f "$file" ] || fail "no manual page $page"
  complaints=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  [ -z "$complaints" ] || fail "manual page $page: $complaints"
done
cmp -s "$doc/README.md" "$here/README.md" || fail "README.md of the package differs from the repository's"
cmp -s "$doc/README.ja.md" "$here/README.ja.md" || fail "README.ja.md of the package differs from the repository's"
cmp -s "$doc/copyright" "$here/packaging/copyright" || fail "the package's copyright file differs from packaging/copyright"
gzip -t "$doc/changelog.Debian.gz" || fail "no changelog.Debian.gz"

(cd "$doc/examples" && printf 'score.csv\n\n\n\n' | ../../../../bin/score-dist >/dev/null) ||
  fail "the packaged score-dist failed on the example class"
python3 "$here/packaging/check_guide_examples.py" "$here/README.ja.md" "$check/deb/usr/bin" "$here/examples" ||
  fail "the Japanese guide's examples are not the packaged program's output"

[ $# -eq 4 ] || { echo "package check: $deb passed (no zip given)"; exit 0; }

zip=$(realpath "$3")
wine_run=$(realpath "$4")
mkdir -p "$check/zip"
(cd "$check/zip" && cmake -E tar xf "$zip")
folder=$(echo "$check"/zip/score-dist-*-windows-x64)
[ -d "$folder" ] || fail "the zip has no folder score-dist-VERSION-windows-x64"
guide_ja="$folder/はじめにお読みください.txt"
for f in score-dist.exe README.txt "はじめにお読みください.txt" copyright.txt licences/mingw-w64.txt licences/gcc.txt score.csv; do
  [ -f "$folder/$f" ] || fail "the zip has no $f"
done
# Both texts in CR LF; the English one is the short Windows text, the
# Japanese one the guide with a byte-order mark.
tr -d '\r' <"$folder/README.txt" | cmp -s - "$here/packaging/windows-readme.txt" || fail "README.txt is not packaging/windows-readme.txt"
for f in "$folder/README.txt" "$guide_ja"; do
  ! grep -q "$(printf '[^\r]$')" "$f" || fail "$f has a line end without CR"
done
[ "$(head -c 3 "$guide_ja" | od -An -tx1 | tr -d ' ')" = efbbbf ] || fail "$guide_ja has no byte-order mark"
tail -c +4 "$guide_ja" | tr -d '\r' | cmp -s - <(grep -v '^<!-- check: .*-->$' "$here/README.ja.md") ||
  fail "$guide_ja is not README.ja.md (without the lines that mark its checked examples)"

"$wine_run" --start
status=0
(cd "$folder" && printf 'score.csv\n\n\n\n' | "$wine_run" ./score-dist.exe >/dev/null) || status=$?
"$wine_run" --stop
[ $status -eq 0 ] || fail "score-dist.exe from the zip ended with status $status on the example class"
cmp "$doc/examples/score.tbl.txt" "$folder/score.tbl.txt" || fail "the two packages' programs wrote different reports"
echo "package check: $deb and $zip passed"
