#!/usr/bin/env bash
# The imagers as Linux commands on host paths: analyse by an absolute path;
# pack outputs that are no plain file (a directory, a FIFO, a socket, a
# device node where mknod is allowed here, a dangling link) refused with nothing
# deleted, and a link to a plain file written through; a FIFO as input
# answered at once; images of a shape no drive writes refused with the
# target unchanged; plain-file and emulated media that a forced format does
# not cover refused; building onto a missing, an empty and a wrong-sized
# plain file; a key wait on a silent pipe; a malformed drive description
# named by its line; a failed open reported once; the free-space setting.
# Everything is made inside one temporary folder.
name=host_paths
. "$(dirname "$0")/imager_commands.bash"
cleanup='exec 3>&- 2>/dev/null'
count() { grep -oF -- "$1" out | wc -l; }
same() { cmp -s "$1" "$2" || fail "$3: $1 differs from $2"; }

mkfs.fat -C disk.img 1440 >/dev/null
echo "host paths" >note.txt
mcopy -i disk.img note.txt ::NOTE.TXT
"$E" create a.drive --from disk.img >/dev/null
"$E" create b.drive --type 720K --format 720K --boot >/dev/null

# --- Analyse by a host path -------------------------------------------------
mkdir -p "$work/sh"  # a folder whose second letter is h
cp disk.img "$work/sh/chess.img"
for name in "$work/disk.img" "$work/sh/chess.img" ./disk.img; do
  run "$T" "$name"
  expect_rc 0 "analyse $name"
  expect_out "TELVARIS: File Analyze." "analyse $name"
  expect_out "TELVARIS: Input file size = 1474560" "analyse $name"
  expect_no "Supported diskette formats are:" "analyse $name"
done
(cd sh && timeout 20 "$T" chess.img </dev/null >"$work/out" 2>&1)
expect_out "TELVARIS: File Analyze." "an existing chess.img is analysed"
for word in --help -h /h; do
  run "$T" "$word"
  expect_rc 0 "help with $word"
  expect_out "Supported diskette formats are:" "help with $word"
done
run "$T" /no/such/disk.img
expect_rc 0 "a missing absolute path"
expect_out "TELVARIS: File Analyze." "a missing absolute path"
expect_out "TELVARIS: (010)-->" "a missing absolute path"

# --- Pack outputs that are no plain file --------------------------------------
mkdir folder
mkfifo fifo
ln -s "$work/gone.img" broken.img
outputs="folder fifo broken.img"
if mknod null c 1 3 2>/dev/null; then outputs="$outputs null"; else echo "skipped: no mknod here for the device case"; fi
if python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' sock 2>/dev/null; then
  outputs="$outputs sock"
else
  echo "skipped: no socket could be made for the socket case"
fi
for name in $outputs; do
  before=$(stat -c '%F %i %t:%T' "$name")
  run "$T" A: "$name"
  expect_rc 5 "pack to $name"
  expect_out "is not a plain file. Nothing is written." "pack to $name"
  expect_out "TELVARIS: (217)-->" "pack to $name"
  [ "$(stat -c '%F %i %t:%T' "$name")" = "$before" ] || fail "pack to $name changed it"
  grep -q "forced\|default" a.drive && fail "pack to $name: drive parameters left set"
done
[ -e gone.img ] && fail "a dangling link's target was made"

# A link to a plain file: the same question, then written through it.
echo "old contents" >kept.img
ln -s kept.img link.img
printf 'n\n' >answer
input=answer run "$T" A: link.img
expect_rc 0 "link answered N"
[ "$(cat kept.img)" = "old contents" ] || fail "link answered N: its file changed"
printf 'y\n' >answer
input=answer run "$T" A: link.img
expect_rc 0 "link answered Y"
grep -qF "already exists." err || fail "link answered Y: no overwrite question"
[ -L link.img ] || fail "link answered Y: the link was replaced"
same disk.img kept.img "link answered Y"

# The medium is never its own output.
cp disk.img plain.img
ln -s plain.img plain-link.img
TELVARIS_DRIVES="A=$work/plain.img" input=answer run "$T" A: plain-link.img
expect_rc 5 "pack a plain-file drive onto itself"
expect_out "is the diskette being packed." "pack onto itself"
same disk.img plain.img "pack onto itself"

# --- A FIFO as input is answered at once ------------------------------------
run "$T" fifo
expect_rc 0 "analyse a FIFO"
expect_out "TELVARIS: (010)-->" "analyse a FIFO"
"$E" save b.drive b-before.img >/dev/null
run "$T" fifo B:
expect_rc 0 "build from a FIFO"
expect_out "TELVARIS: (040)-->" "build from a FIFO"
"$E" save b.drive b-after.img >/dev/null
same b-before.img b-after.img "build from a FIFO"

# --- Images of a shape no drive writes --------------------------------------
# A boot block saying 0 or 1 bytes per sector (bytes 11-12) in files of no
# standard size: the target diskette is not touched.
bad_image() {  # name size bytes-per-sector
  head -c "$2" disk.img >"$1"
  printf "$(printf '\\x%02x\\x%02x' $(($3 & 255)) $(($3 >> 8)))" | dd of="$1" bs=1 seek=11 conv=notrunc status=none
}
bad_image zero.img 2880 0
bad_image one.img 2880 1
for image in zero.img one.img; do
  for switch in "" /f; do
    run "$T" "$image" B: $switch
    expect_rc 26 "build from $image $switch"
    expect_out "This image cannot be written to a diskette" "build from $image $switch"
    expect_out "TELVARIS: (045)-->" "build from $image $switch"
    "$E" save b.drive b-after.img >/dev/null
    same b-before.img b-after.img "build from $image $switch"
  done
done

# --- Media that a forced format does not cover --------------------------------
head -c 1474559 disk.img >short.img
head -c 512 disk.img >tiny.img
for medium in short.img tiny.img; do
  rm -f packed.img
  TELVARIS_DRIVES="A=$work/$medium" run "$T" A: packed.img
  expect_rc 26 "pack a $medium drive"
  expect_out "The medium holds $(stat -c %s "$medium") bytes, not the 1228800 bytes" "pack a $medium drive"
  expect_out "TELVARIS: (024)-->" "pack a $medium drive"
  [ -e packed.img ] && fail "pack a $medium drive made a file"
done
# An emulated 1.44M diskette whose boot block has no jump and no 0xAA55.
"$E" create c.drive --from disk.img >/dev/null
head -c 512 /dev/zero >zero-boot.bin
"$E" load c.drive zero-boot.bin >/dev/null
TELVARIS_DRIVES="A=$work/c.drive" run "$T" A: packed.img
expect_rc 26 "pack an emulated diskette without a boot block"
expect_out "The medium holds 1474560 bytes, not the 1228800 bytes" "emulated without a boot block"
# Where the forced format does cover the medium, both kinds pack alike.
mkfs.fat -C hd.img 1200 >/dev/null
dd if=/dev/zero of=hd.img bs=512 count=1 conv=notrunc status=none
"$E" create d.drive --type 1.2M --format 1.2M >/dev/null
"$E" load d.drive hd.img >/dev/null
rm -f from-file.img from-drive.img
TELVARIS_DRIVES="A=$work/hd.img" run "$T" A: from-file.img
expect_rc 0 "pack a 1.2M plain file without a boot block"
TELVARIS_DRIVES="A=$work/d.drive" run "$T" A: from-drive.img
expect_rc 0 "pack a 1.2M emulated diskette without a boot block"
expect_out "Packing a 02 sided 80 tracks , 15 sectors per track diskette" "forced 1.2M"
same hd.img from-file.img "1.2M plain file"
same hd.img from-drive.img "1.2M emulated diskette"

# --- Building onto plain files ------------------------------------------------
TELVARIS_DRIVES="B=$work/new.img" run "$T" disk.img B:
expect_rc 0 "build onto a missing plain file"
same disk.img new.img "build onto a missing plain file"
: >empty.img
TELVARIS_DRIVES="B=$work/empty.img" run "$T" disk.img B:
expect_rc 0 "build onto an empty plain file"
same disk.img empty.img "build onto an empty plain file"
head -c 737280 /dev/zero | tr '\0' '\063' >small.img
cp small.img small-before.img
TELVARIS_DRIVES="B=$work/small.img" run "$T" disk.img B:
expect_rc 34 "build onto a 720K plain file without /f"
expect_out "The target file holds 737280 bytes, not the 1474560 bytes of the image;" "wrong size"
expect_out "give /f to format it to the image's size." "wrong size"
same small-before.img small.img "build onto a 720K plain file without /f"
TELVARIS_DRIVES="B=$work/small.img" run "$T" disk.img B: /f
expect_rc 0 "build onto a 720K plain file with /f"
same disk.img small.img "build onto a 720K plain file with /f"
mtype -i small.img ::NOTE.TXT | grep -q "host paths" || fail "built plain file: mtype"

# --- A key wait on a silent pipe ------------------------------------------------
# The writer holds the pipe open and never writes: the help pages go on at
# once (the timeout is far above the run and only catches a wait per key).
mkfifo silent
exec 3<>silent
timeout 5 "$T" "?" <silent >out 2>err
rc=$?
exec 3>&-
expect_rc 0 "help on a silent pipe"
[ "$(count "Press a key to continue")" = 7 ] || fail "silent pipe: key waits"

# --- Messages -------------------------------------------------------------------
sed 's/^type 1.44M$/type 1.5M/' a.drive >bad.drive
TELVARIS_DRIVES="A=$work/bad.drive" run "$T" A: out.img
expect_rc 31 "malformed drive description"
expect_out "TELVARIS: $work/bad.drive: line 2: unknown drive type" "malformed drive description"
[ "$(count "-->")" = 1 ] || fail "malformed drive description: reported $(count "-->") times"
expect_out "TELVARIS: (080)-->" "malformed drive description"
run "$T" Q: out.img
expect_rc 15 "unmapped source drive"
[ "$(count "-->")" = 1 ] || fail "unmapped source drive: reported $(count "-->") times"
expect_out "TELVARIS: (080)-->" "unmapped source drive"
run "$T" disk.img Q:
expect_rc 15 "unmapped target drive"
[ "$(count "-->")" = 1 ] || fail "unmapped target drive: reported $(count "-->") times"
expect_out "TELVARIS: Opening drive Q:" "unmapped target drive"
expect_out "TELVARIS: (062)-->" "unmapped target drive"

# --- The free-space setting -------------------------------------------------------
for value in abc "" 12x; do
  rm -f free.img
  IMAGER_FREE_BYTES=$value run "$T" A: free.img
  expect_rc 1 "IMAGER_FREE_BYTES='$value'"
  expect_out "TELVARIS: (380)-->" "IMAGER_FREE_BYTES='$value'"
done
rm -f free.img
IMAGER_FREE_BYTES=4294967296 run "$T" A: free.img  # 2^32: no wrap to 0
expect_rc 0 "IMAGER_FREE_BYTES=4294967296"
same disk.img free.img "IMAGER_FREE_BYTES=4294967296"

finish "all host path cases behave"
