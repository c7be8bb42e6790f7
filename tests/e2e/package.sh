#!/usr/bin/env bash
# cpack -G DEB on the build, into a directory of the script's own: the
# package's fields, its files under /usr (nothing of the tests, benchmarks or
# the emulated-drive helper), the manual pages compressed and rendering
# without a warning, and the programs in it running. Needs dpkg-deb; on a
# system without it there is no Debian package to check.
set -u
BUILD_DIR=$(realpath "${BUILD_DIR:?}")
SOURCE_DIR=$(realpath "${SOURCE_DIR:?}")
if ! command -v dpkg-deb >/dev/null; then
  echo "skipped: no dpkg-deb on this system"
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
(cd "$work" && cpack -G DEB --config "$BUILD_DIR/CPackConfig.cmake" -B "$work/out") >"$work/cpack.log" 2>&1
rc=$?
check "cpack -G DEB succeeds" "[ $rc = 0 ]"
[ $rc = 0 ] || cat "$work/cpack.log"
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -n1)
check "it makes one .deb named for the package and version" \
  "[ -n '$deb' ] && [[ \"\$(basename '$deb')\" == qenta_${version}_*.deb ]]"
[ -n "$deb" ] || exit 1

field() { dpkg-deb -f "$deb" "$1"; }
check "Package: qenta" "[ \"\$(field Package)\" = qenta ]"
check "Version: the repository's" "[ \"\$(field Version)\" = '$version' ]"
check "Section: utils" "[ \"\$(field Section)\" = utils ]"
check "Architecture: this machine's" "[ \"\$(field Architecture)\" = \"\$(dpkg --print-architecture)\" ]"
check "a Maintainer" "[ -n \"\$(field Maintainer)\" ]"
check "a Description with a summary and a long text" \
  "[ \"\$(field Description | wc -l)\" -ge 2 ] && field Description | head -n1 | grep -q 'file manager'"
check "Depends names the curses library and the C library" \
  "field Depends | grep -q 'libncursesw6' && field Depends | grep -q 'libc6'"
if command -v dpkg-shlibdeps >/dev/null; then
  check "the dependencies carry the versions dpkg-shlibdeps found" "field Depends | grep -qE 'libc6 \\(>= [0-9]'"
fi

dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | sort >"$work/files"
(cd "$SOURCE_DIR/profiles" && find . -type f | sed 's|^\./|./usr/share/qenta/profiles/|') >"$work/profiles"
sort >"$work/want" <<LIST
./usr/bin/hytvaris
./usr/bin/qenta
./usr/bin/telvaris
./usr/share/doc/qenta/README
./usr/share/man/man1/hytvaris.1.gz
./usr/share/man/man1/qenta.1.gz
./usr/share/man/man1/telvaris.1.gz
$(cat "$work/profiles")
LIST
check "the package holds exactly the programs, pages, profiles and README under /usr" \
  "diff '$work/want' '$work/files'"

dpkg-deb -x "$deb" "$work/root"
for p in qenta telvaris hytvaris; do
  page=$work/root/usr/share/man/man1/$p.1.gz
  check "$p.1.gz is gzip data with no name or time stamp in it" \
    "gzip -t '$page' && [ \"\$(od -An -tx1 -j4 -N4 '$page' | tr -d ' ')\" = 00000000 ] && \
     [ \$((0x\$(od -An -tx1 -j3 -N1 '$page' | tr -d ' ') & 8)) = 0 ]"
  check "$p.1.gz is the built page" "gzip -dc '$page' | cmp -s - '$BUILD_DIR/man/$p.1'"
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >/dev/null 2>"$work/warnings"
  check "man --warnings -l renders $p.1.gz without a warning" "[ ! -s '$work/warnings' ]"
  check "the packaged $p runs" \
    "[ \"\$(setsid '$work/root/usr/bin/$p' --version </dev/null)\" = '$p $version' ]"
done

exit $fail
