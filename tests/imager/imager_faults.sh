#!/usr/bin/env bash
# The imagers run as commands against emulated drives: every argument form
# with its exit code, the key waits on a standard input that is no
# terminal, and the faults: no medium, write protection, a bad track while
# packing and building, a track that does not verify, a truncated image,
# an existing output file answered Y and N, an output drive too small, a
# fixed disk; each with its message, message number and exit code, and the
# drive given back its parameters.
name=faults
. "$(dirname "$0")/imager_commands.bash"
loop=""
cleanup='[ -n "$loop" ] && losetup -d "$loop"'
restored() { grep -q "forced\|default" "$1" && fail "$2: drive parameters left set: $(cat "$1")"; }

mkfs.fat -C disk.img 1440 >/dev/null
echo "fault tests" >note.txt
mcopy -i disk.img note.txt ::NOTE.TXT

# --- Argument forms -------------------------------------------------------
pages=7  # key waits: one before the first page, one after each of six
run "$T"
expect_rc 255 "no argument"  # 0xFFFF
expect_out "Diskette imager" "no argument: usage"
expect_out "Use OS/2 1.xx or DOS to build such images." "no argument: last help page"
[ "$(grep -o "Press a key to continue" out | wc -l)" = $pages ] || fail "no argument: key waits"
for help in "?" "chess.img" "CH" "/x"; do
  run "$T" "$help"
  expect_rc 0 "help with $help"
  expect_out "Supported diskette formats are:" "help with $help"
  expect_no "File Analyze" "help with $help"
done
run "$T" a b c d
expect_rc 255 "four arguments"
expect_out "TELVARIS: Press a key to continue" "four arguments"

# A key wait takes one byte of a standard input that is no terminal, and
# goes on at its end: three keys for seven waits, and it does not hang.
printf 'abc' >keys
input=keys run "$T" "?"
expect_rc 0 "help with three keys"
[ "$(grep -o "Press a key to continue" out | wc -l)" = $pages ] || fail "three keys: key waits"

run "$T" A: B:
expect_rc 0 "two drives"
expect_out "TELVARIS: Invalid arguments, one must be a filename" "two drives"
run "$T" one.img two.img
expect_rc 0 "two files"
expect_out "TELVARIS: "$'\a'"Invalid parameters " "two files"
expect_out " must be a Diskette drive " "two files"
run "$T" 'A:\IMG'
expect_rc 0 "A:\\IMG is a file"
expect_out "TELVARIS: File Analyze." "A:\\IMG is a file"
expect_out "TELVARIS: (010)-->" "A:\\IMG is a file that is not there"
run "$T" disk.img
expect_out "TELVARIS: Input file size = 1474560" "file analyse"
expect_out "Writing a  2 sided 18 sectors 0080 tracks diskette" "file analyse"

# /f by the third argument's second character; /x is ignored.
"$E" create a.drive --from disk.img >/dev/null
"$E" create b.drive --from disk.img >/dev/null
for switch in /f -f /F; do
  run "$T" disk.img B: "$switch"
  expect_rc 0 "build $switch"
  expect_out "Formatting while copying" "build $switch"
done
run "$T" disk.img B: /x
expect_rc 0 "build /x"
expect_no "Formatting" "build /x"
restored b.drive "build /x"

# The second build: its name, texts and drive variable.
run "$HYTVARIS_BIN" "?"
expect_out "--HYTVARIS Version 2.7--" "hytvaris banner"
expect_out "HYTvaris to RAMVOL and RAMVOL to HYTvaris" "hytvaris usage"
expect_out '3.5"  1.84M RAMVOL  diskette' "hytvaris formats"
expect_out "HYTVARIS: Press a key to continue" "hytvaris prefix"
run "$HYTVARIS_BIN" A: hyt.img
expect_rc 0 "hytvaris pack"
cmp -s disk.img hyt.img || fail "hytvaris pack differs"

# --- Diskette analyse -----------------------------------------------------
run "$T" A:
expect_rc 0 "diskette analyse"
expect_out "TELVARIS: Diskette analyze." "diskette analyse"
expect_out "TELVARIS: Packing a 02 sided 80 tracks , 18 sectors per track diskette" "diskette analyse"

# --- No medium ------------------------------------------------------------
"$E" medium a.drive out >/dev/null
run "$T" A: new.img
expect_rc 21 "pack from an empty drive"
expect_out "TELVARIS: (010)-->" "pack from an empty drive"
[ -e new.img ] && fail "pack from an empty drive made a file"
run "$T" A:
expect_rc 21 "analyse of an empty drive"
"$E" medium a.drive in >/dev/null
"$E" medium b.drive out >/dev/null
run "$T" disk.img B:
expect_rc 21 "build onto an empty drive"
expect_out "TELVARIS: Opening drive B:" "build onto an empty drive"
expect_out "TELVARIS: (037)-->" "build onto an empty drive"
"$E" medium b.drive in >/dev/null

# --- Write protection -----------------------------------------------------
"$E" protect b.drive on >/dev/null
run "$T" disk.img B:
expect_rc 19 "write protected"
expect_out "TELVARIS: (110)-->" "write protected"
grep -q "Cylinder 00, Head 00" err && fail "write protected: a track was reported written"
run "$T" disk.img B: /f
expect_rc 19 "write protected with /f"
expect_out "Write error, diskette may be unuseable" "write protected with /f"
expect_out "TELVARIS: (107)-->" "write protected with /f"
restored b.drive "write protected"
"$E" protect b.drive off >/dev/null

# --- A bad track while packing: seven tries, then the direct read --------
"$E" fault a.drive 30/1 crc >/dev/null
run "$T" A: bad.img
expect_rc 23 "pack of a crc track"
expect_out "TELVARIS: (677)-->" "pack of a crc track"
[ "$(grep -oF -- "-->" out | wc -l)" = 1 ] || fail "pack of a crc track: reported more than once"
grep -q "Cylinder 30, Head 00" err || fail "pack of a crc track: tracks before it"
grep -q "Cylinder 30, Head 01" err && fail "pack of a crc track: the bad track was written"
"$E" clear a.drive >/dev/null

# --- A bad track while building: the format cannot find it ---------------
"$E" fault b.drive 12/0 missing >/dev/null
run "$T" disk.img B:
expect_rc 27 "build onto a missing track"
expect_out "TELVARIS: Error formatting the output diskette" "build onto a missing track"
expect_out "          restart your system" "build onto a missing track"
expect_out "TELVARIS: Write error, diskette may be unusable" "build onto a missing track"
expect_no "-->" "build onto a missing track (27 is not printed)"
restored b.drive "build onto a missing track"
"$E" clear b.drive >/dev/null

# A track that does not verify: formatting from there on, which the
# damaged surface refuses too.
"$E" fault b.drive 20/1 crc >/dev/null
run "$T" disk.img B:
expect_rc 23 "build onto a crc track"
[ "$(grep -c "Formatting while copying" out)" = 1 ] || fail "crc track: formatting line once"
expect_out "TELVARIS: (107)-->" "build onto a crc track"
"$E" clear b.drive >/dev/null

# Tracks past 40 unformatted: written in place up to there, then formatted.
"$E" create b.drive --from disk.img --force >/dev/null
"$E" unformat b.drive 40/0-79/1 >/dev/null
run "$T" disk.img B:
expect_rc 0 "half-formatted diskette"
[ "$(grep -c "Formatting while copying" out)" = 1 ] || fail "half-formatted: formatting line once"
"$E" save b.drive back.img >/dev/null
cmp -s disk.img back.img || fail "half-formatted: medium differs"
mtype -i back.img ::NOTE.TXT | grep -q "fault tests" || fail "half-formatted: mtype"

# --- A truncated image ----------------------------------------------------
head -c 1000000 disk.img >short.img
run "$T" short.img B:
expect_rc 25 "truncated image"
expect_out "TELVARIS: Non standard format." "truncated image"
expect_out "TELVARIS: Not an OS/2 format diskette TELVARIS file" "truncated image"
expect_out "TELVARIS: Unexpected end of file encountered" "truncated image"
expect_out "TELVARIS: (103)-->" "truncated image"
restored b.drive "truncated image"

# --- An existing output file ----------------------------------------------
echo "keep me" >old.img
printf 'n\n' >answer
input=answer run "$T" A: old.img
expect_rc 0 "overwrite declined"
grep -qF "already exists." err || fail "overwrite question on standard error"
grep -qF "Do you want to delete it (Y / N) ?" err || fail "overwrite question"
[ "$(cat old.img)" = "keep me" ] || fail "declined overwrite changed the file"
printf 'y\n' >answer
input=answer run "$T" A: old.img
expect_rc 0 "overwrite accepted"
cmp -s disk.img old.img || fail "overwritten file differs"
run "$T" A: old.img  # end of input is no yes
expect_rc 0 "overwrite with no answer"
cmp -s disk.img old.img || fail "no answer changed the file"

# --- An output drive too small --------------------------------------------
IMAGER_FREE_BYTES=1474560 run "$T" A: full.img
expect_rc 1 "exactly as many free bytes"
expect_out "TELVARIS: Insufficient space available on output" "too small"
expect_out "The output file is 1474560 bytes long" "too small"
expect_out "The Default or selected disk has 1474560 bytes left" "too small"
expect_out "TELVARIS: (000)-->" "too small"
IMAGER_FREE_BYTES=1474561 run "$T" A: room.img
expect_rc 0 "one byte more"

# --- A fixed disk ---------------------------------------------------------
if [ "$(id -u)" = 0 ] && command -v losetup >/dev/null && truncate -s 1474560 fixed.img &&
   loop=$(losetup -f --show fixed.img 2>/dev/null) && [ -n "$loop" ]; then
  export TELVARIS_DRIVES="A=$work/a.drive;B=$work/b.drive;F=$loop"
  run "$T" F: fixed-out.img
  expect_rc 0 "pack from a fixed disk"
  expect_out "TELVARIS: Will not process a not removable media" "pack from a fixed disk"
  [ -e fixed-out.img ] && fail "pack from a fixed disk made a file"
  run "$T" disk.img F:
  expect_rc 0 "build onto a fixed disk"
  expect_out "TELVARIS: Will not process non removable media" "build onto a fixed disk"
  cmp -s fixed.img <(head -c 1474560 /dev/zero) || fail "build onto a fixed disk wrote to it"
else
  echo "skipped: no loop device for the fixed-disk case"
fi

finish "all fault cases behave"
