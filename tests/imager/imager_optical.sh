#!/usr/bin/env bash
# The 128M optical format, on a regular file taken as a raw medium: packed
# by direct reads of one 25-sector track at a time, built in 51200-byte
# blocks through the drive handle onto a medium that verifies, and refused
# with the optical lines onto one that has to be formatted.
set -u
: "${TELVARIS_BIN:?}"
work=$(mktemp -d /tmp/imager_optical.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
export MTOOLS_SKIP_CHECK=1
export TELVARIS_DRIVES="O=$work/optical.img;P=$work/target.img"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
size=127385600

mkfs.fat -C optical.img $((size / 1024)) -F 16 -S 512 -s 4 -g 1/25 -r 512 -f 2 -M 0xF0 >/dev/null ||
  { echo "FAIL: mkfs.fat"; exit 1; }
echo "optical" >note.txt
mcopy -i optical.img note.txt ::NOTE.TXT
printf 'last block' | dd of=optical.img bs=1 seek=$((size - 10)) conv=notrunc 2>/dev/null

"$TELVARIS_BIN" O: packed.img </dev/null >out 2>err
rc=$?
[ "$rc" = 0 ] || fail "pack exit $rc: $(tail -3 out)"
grep -qF "Packing a 01 sided 9952 tracks , 25 sectors per track diskette" out || fail "pack geometry"
grep -q "Cylinder 9951" err || fail "pack progress"
grep -q "Head" err && fail "optical progress names heads"
cmp -s optical.img packed.img || fail "packed optical image differs"

truncate -s $size target.img
"$TELVARIS_BIN" optical.img P: </dev/null >out 2>err
rc=$?
[ "$rc" = 0 ] || fail "build exit $rc: $(tail -3 out)"
grep -qF "Writing a  1 sided 25 sectors 9952 tracks diskette" out || fail "build geometry"
grep -q "Cylinder 9952" err || fail "build progress in blocks of four cylinders"
cmp -s optical.img target.img || fail "built optical medium differs"
mtype -i target.img ::NOTE.TXT | grep -q optical || fail "mtype on the built medium"

: >empty.img
export TELVARIS_DRIVES="P=$work/empty.img"
"$TELVARIS_BIN" optical.img P: /f </dev/null >out 2>err
rc=$?
[ "$rc" = 1 ] || fail "optical onto an unformatted medium: exit $rc"
grep -qF "TELVARIS: The diskette has to be formatted" out || fail "has to be formatted line"
grep -qF "TELVARIS: ORV R/W optical disks must be formated before use" out || fail "optical lines"
grep -qF "          Use the OS/2 command: FORMAT D: /L" out || fail "optical FORMAT line"
[ -s empty.img ] && fail "the unformatted medium was written"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "optical pack and build byte-exact"
