#!/usr/bin/env bash
# Round trips of real FAT images through both imagers on emulated drives:
# for every size of the image table (and 1.84M for the second build) a
# file system made by mkfs.fat with a file put on by mtools is analysed,
# packed from a drive holding it, and built onto an unformatted drive with
# /f, onto a drive that matches, and onto one formatted in another
# geometry; every result is compared byte for byte and read back by mtools.
set -u
: "${TELVARIS_BIN:?}" "${HYTVARIS_BIN:?}" "${EMUDRIVE_BIN:?}"
work=$(mktemp -d /tmp/imager_roundtrip.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
export TELVARIS_DRIVES="A=$work/a.drive;B=$work/b.drive" HYTVARIS_DRIVES="A=$work/a.drive;B=$work/b.drive"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# size in KB : mkfs.fat options : expected "heads sectors cylinders"
formats=(
  "160:-g 1/8 -s 1 -r 64 -M 0xFE:1 08 0040"
  "180:-g 1/9 -s 1 -r 64 -M 0xFC:1 09 0040"
  "320:-g 2/8 -s 2 -r 112 -M 0xFF:2 08 0040"
  "360::2 09 0040"
  "720::2 09 0080"
  "1200::2 15 0080"
  "1440::2 18 0080"
  "2880::2 36 0080"
)
ramvol="1840:-g 2/23 -r 224 -s 1 -M 0xF0:2 23 0080"

# A fresh image of a size with a file on it.
make_image() {  # kb options file
  rm -f "$3"
  mkfs.fat -C "$3" "$1" -F 12 -f 2 $2 >/dev/null 2>&1 || { fail "mkfs.fat $1"; return 1; }
  printf 'round trip of a %s KB diskette\n' "$1" >"$work/note.txt"
  mcopy -i "$3" "$work/note.txt" ::NOTE.TXT || fail "mcopy onto $1"
}

# The medium of drive B is the image, and its file reads back.
check_medium() {  # image what
  "$EMUDRIVE_BIN" save "$work/b.drive" "$work/saved.img" >/dev/null || { fail "$2: save"; return; }
  # The whole medium, its length too: tracks formatted beyond the image's
  # own would show as a longer medium.
  cmp -s "$1" "$work/saved.img" || fail "$2: medium differs from the image"
  mdir -i "$work/saved.img" :: 2>/dev/null | grep -q NOTE || fail "$2: mdir does not list the file"
  mtype -i "$work/saved.img" ::NOTE.TXT 2>/dev/null | grep -q "round trip" || fail "$2: mtype"
}

run_imager() {  # bin args... ; output in $work/out, exit code in $rc
  "$@" </dev/null >"$work/out" 2>"$work/err"
  rc=$?
}

one_format() {  # bin entry
  local bin=$1 kb=${2%%:*} rest=${2#*:}
  local options=${rest%%:*} shape=${rest#*:}
  local name; name=$(basename "$bin")
  local img="$work/$kb.img" bytes=$((kb * 1024))
  read -r heads sectors cylinders <<<"$shape"
  make_image "$kb" "$options" "$img" || return
  local what="$name $kb K"

  # One argument that begins with / asks for help: analyse by a relative name.
  (cd "$work" && "$bin" "$kb.img" </dev/null >"$work/out" 2>&1)
  rc=$?
  [ "$rc" = 0 ] || fail "$what: file analyse exit $rc"
  grep -q "Input file size = $bytes" "$work/out" || fail "$what: size line"
  grep -qF "Writing a  $heads sided $sectors sectors $cylinders tracks diskette" "$work/out" ||
    fail "$what: analyse line: $(grep -a 'Writing\|Trying' "$work/out")"

  # Pack: a drive holding the image into a file.
  rm -f "$work"/a.* "$work/packed.img"
  "$EMUDRIVE_BIN" create "$work/a.drive" --from "$img" >/dev/null || { fail "$what: emudrive create"; return; }
  run_imager "$bin" A: "$work/packed.img"
  [ "$rc" = 0 ] || fail "$what: pack exit $rc: $(cat "$work/out")"
  cmp -s "$img" "$work/packed.img" || fail "$what: packed file differs"
  grep -q "Creating a $bytes bytes output file." "$work/out" || fail "$what: Creating line"

  # Build onto an unformatted drive, which needs /f.
  rm -f "$work"/b.*
  { "$EMUDRIVE_BIN" create "$work/b.drive" --from "$img" && "$EMUDRIVE_BIN" unformat "$work/b.drive"; } >/dev/null ||
    { fail "$what: create unformatted"; return; }
  run_imager "$bin" "$img" B: /f
  [ "$rc" = 0 ] || fail "$what: build /f exit $rc: $(cat "$work/out")"
  grep -q "Formatting while copying" "$work/out" || fail "$what: /f did not format"
  check_medium "$img" "$what /f onto unformatted"
  grep -q "forced\|default" "$work/b.drive" && fail "$what: drive parameters left set"

  # Build again onto the drive that now matches: no formatting.
  run_imager "$bin" "$img" B:
  [ "$rc" = 0 ] || fail "$what: build onto matching exit $rc"
  grep -q "Formatting" "$work/out" && fail "$what: a matching diskette was formatted"
  check_medium "$img" "$what onto matching"
}

for entry in "${formats[@]}"; do
  one_format "$TELVARIS_BIN" "$entry"
  one_format "$HYTVARIS_BIN" "$entry"
done
one_format "$HYTVARIS_BIN" "$ramvol"

# The first build takes a 1.84M file as non-standard, from its own block.
make_image 1840 "-g 2/23 -r 224 -s 1 -M 0xF0" "$work/ramvol.img"
(cd "$work" && "$TELVARIS_BIN" ramvol.img </dev/null >"$work/out" 2>&1)
grep -q "Non standard format." "$work/out" || fail "telvaris: 1.84M not taken as non-standard"
grep -qF "Writing a  2 sided 23 sectors 0080 tracks" "$work/out" || fail "telvaris: 1.84M geometry from its block"

# Onto a diskette formatted in another geometry, without /f: formatted
# from track 0 on, for each build.
other() {  # bin kb type otherformat
  local img="$work/other.img"
  make_image "$2" "" "$img"
  rm -f "$work"/b.*
  "$EMUDRIVE_BIN" create "$work/b.drive" --type "$3" --format "$4" --boot >/dev/null || { fail "create $3/$4"; return; }
  run_imager "$1" "$img" B:
  [ "$rc" = 0 ] || fail "$(basename "$1") $2 K onto $4: exit $rc"
  [ "$(grep -c "Formatting while copying" "$work/out")" = 1 ] || fail "$2 K onto $4: formatting line"
  check_medium "$img" "$(basename "$1") $2 K onto a $4 diskette"
}
other "$TELVARIS_BIN" 1440 1.44M 720K
other "$TELVARIS_BIN" 360 360K 180K
other "$HYTVARIS_BIN" 720 1.44M 1.44M
other "$TELVARIS_BIN" 2880 2.88M 1.44M

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all round trips byte-exact"
