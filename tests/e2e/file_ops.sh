#!/usr/bin/env bash
# The file operations of the menu bar as a user meets them, in a real
# terminal (tmux, 80 x 25), on temporary trees mapped to drives C: and D:
# (one file system) and E: (a file system of its own where one can be
# mounted): each button's variants with their menus and questions, checked
# on the disk and on the screen, and the command words from function-key
# slots of a profiled copy of the program.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET_BASE="qenta_ops_$$"
work=$(mktemp -d /tmp/qenta-ops-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
source "$(dirname "$0")/lib/program_runs.sh"
mounts=()
cleanup_ops() {
    kill_run_servers
    unmount_all "${mounts[@]}"
    rm -rf "$work"
}
trap cleanup_ops EXIT

mark_all() { press F4 wait_for "Mark all"; press m wait_gone "Mark all"; }

# SUBCOPY from its button: variant letter, its question, the target, and
# "create" when the target's directories are missing (g creates them all);
# the final window's key.
subcopy_run() {
    button s "$1"
    wait_for "$2"
    type_text "$3"
    if [ "${4:-}" = create ]; then
        press Enter wait_for "does not exist.  Create y/n/g?"
        press g wait_for "Total Files"
    else
        press Enter wait_for "Total Files"
    fi
    press Space wait_gone "Total Files"
}
c=$work/c d=$work/d e=$work/e
mkdir -p "$c/DATA" "$d" "$e"
# E: on a file system of its own: a small tmpfs where mounting is allowed,
# else a directory of /dev/shm (another file system than /tmp on most hosts).
if mount -t tmpfs -o size=8m tmpfs "$e" 2>/dev/null; then
    mounts+=("$e")
else
    rmdir "$e"; e=$(mktemp -d /dev/shm/qenta-ops-XXXXXX); mounts+=(); trap 'cleanup_ops; rm -rf "$e"' EXIT
fi
[ "$(stat -c %d "$c")" != "$(stat -c %d "$e")" ] || echo "note: E: is on the same file system as C:"

# --- RENAME Filename: the second file of one extension is asked about ---------
printf 'first\n' >"$c/DATA/A.TXT"
printf 'second\n' >"$c/DATA/B.TXT"
printf 'third\n' >"$c/DATA/C.DOC"
run_qenta "C=$c;D=$d" "$c/DATA"
wait_for "Files= 3"
mark_all
button r f
wait_for "Enter the file name which will be changed in all marked files."
type_text "new"
press Enter wait_for "continue Y/N?"
wait_for "Error renaming to C:\\DATA\\new.TXT continue Y/N?"
press y wait_gone "continue Y/N?"
wait_for "new      TXT"
wait_for "new      DOC"
# Whichever of A.TXT and B.TXT came first in the list took the name, in the
# case typed; the other kept its own, and no data was lost.
both="$(cat "$c/DATA/new.TXT" "$c/DATA"/[AB].TXT | sort | tr '\n' ' ')"
expect_eq "$both" "first second " "both texts kept"
expect_eq "$(ls "$c/DATA" | grep -c '^[AB].TXT$')" 1 "one of A.TXT and B.TXT kept its name"
expect_eq "$(content "$c/DATA/new.DOC")" third "the third file"

# --- RENAME Normal: one name asked for each file; Esc ends ---------------------
press F4 wait_for "Mark all"
press c wait_gone "Mark all"                       # Clear
press Home true                                    # already on line 1: nothing shows
press Space wait_for "M= 1 "
button r n
wait_for "rename filename?"
type_text "renamed.txt"
press Enter wait_for "renamed  txt"
quit_qenta
[ -e "$c/DATA/renamed.txt" ] || fail "Normal rename did not reach the disk in the case typed"

# --- ERASE Normal and Secure: the confirmation menu, the erased lines ----------
rm -f "$c/DATA"/*
printf 'one\n' >"$c/DATA/ONE.TXT"
printf 'two\n' >"$c/DATA/TWO.TXT"
ln -s "$d/KEEP.TXT" "$c/DATA/LINK.TXT"
printf 'keep me\n' >"$d/KEEP.TXT"
run_qenta "C=$c;D=$d" "$c/DATA"
wait_for "Files= 3"
mark_all
button e s
wait_for "Erase the files"
press d wait_gone "Erase the files"                # Don't erase files
[ -e "$c/DATA/ONE.TXT" ] || fail "Don't erase files erased"
wait_for "M= 3 "
button e s
wait_for "Erase the files"
press e wait_for "has been erased"
wait_for "M= 0 "
[ "$(tmx capture-pane -p | grep -c 'has been erased')" = 3 ] || fail "three erased lines"
ls "$c/DATA" | grep -q . && fail "the secure erase left files: $(ls "$c/DATA")"
expect_eq "$(content "$d/KEEP.TXT")" "keep me" "a link's target"
quit_qenta


# --- MOVE Normal across file systems: the Create question, the window, the key ---
rm -rf "$c/DATA"; mkdir -p "$c/DATA"
head -c 300000 /dev/urandom >"$c/DATA/BIG.DAT"
printf 'small\n' >"$c/DATA/SMALL.TXT"
printf 'there already\n' >"$c/DATA/KEEP.TXT"
mkdir -p "$e/MOVED"; printf 'old target\n' >"$e/MOVED/KEEP.TXT"
cp "$c/DATA/BIG.DAT" "$work/big.copy"
run_qenta "C=$c;D=$d;E=$e" "$c/DATA"
wait_for "Files= 3"
mark_all
button m n
wait_for "Move marked files to?"
type_text 'E:\MOVED'
press Enter wait_for "File has a target with same name!!"   # Bypass/Force/Quit
press b wait_for "Total Files"                       # Bypass, the window waits for a key
wait_for "Processed"
press Space wait_gone "Total Files"
cmp -s "$e/MOVED/BIG.DAT" "$work/big.copy" || fail "BIG.DAT moved across with its data"
[ -e "$c/DATA/BIG.DAT" ] && fail "the moved source is still there"
expect_eq "$(content "$e/MOVED/SMALL.TXT")" small "SMALL.TXT moved"
expect_eq "$(content "$e/MOVED/KEEP.TXT")" "old target" "the bypassed target"
expect_eq "$(content "$c/DATA/KEEP.TXT")" "there already" "the bypassed source"
[ "$(tmx capture-pane -p | grep -c 'has been erased')" = 2 ] || fail "two moved lines"
wait_for "M= 1 "
quit_qenta

# --- ATTRIBUTE: Readonly and Hidden set, the letters; Date with its answers ----------
rm -rf "$c/DATA"; mkdir -p "$c/DATA"
printf 'a\n' >"$c/DATA/A.TXT"
printf 'b\n' >"$c/DATA/B.TXT"
run_qenta "C=$c;D=$d;E=$e" "$c/DATA"
wait_for "Files= 2"
mark_all
button a r
wait_for "Turn attribute on for marked files."
press s wait_for "A--R"
mark_all
button a h
wait_for "Turn attribute on for marked files."
press s wait_for "A-HR"
[ "$(stat -c %A "$c/DATA/A.TXT")" = "-r--r--r--" ] || fail "readonly on disk: $(stat -c %A "$c/DATA/A.TXT")"
command -v getfattr >/dev/null && {
    expect_eq "$(getfattr --only-values -n user.DOSATTRIB "$c/DATA/A.TXT" 2>/dev/null)" 0x23 "hidden and archive in user.DOSATTRIB"
}
mark_all
button a r
press c wait_for "A-H-"                                    # Readonly cleared
mark_all
button a d
wait_for "date"
type_text "12/31/93"
press Enter wait_for "Enter time (ex: 8:30pm), defaults to current time!"
type_text "8:30pm"
press Enter wait_for "12/31/93 20:30"
expect_eq "$(stat -c %y "$c/DATA/B.TXT" | cut -c1-19)" "1993-12-31 20:30:02" "the new date on disk"
quit_qenta

# --- SUBCOPY Backup, an edit by another program, Backup again, Restore ---------------
rm -rf "$c/DATA" "$d"/*; mkdir -p "$c/DOCS/SUB"
printf 'letter one\n' >"$c/DOCS/LETTER.TXT"
printf 'notes\n' >"$c/DOCS/SUB/NOTES.TXT"
run_qenta "C=$c;D=$d;E=$e" "$c/DOCS" '/S'
wait_for "Files= 2"
mark_all
subcopy_run b "Give drive specification for SubCopy Backup." 'D:\' create
cmp -s "$d/DOCS/LETTER.TXT" "$c/DOCS/LETTER.TXT" || fail "LETTER.TXT backed up"
cmp -s "$d/DOCS/SUB/NOTES.TXT" "$c/DOCS/SUB/NOTES.TXT" || fail "NOTES.TXT backed up"
wait_for "LETTER   TXT"
tmx capture-pane -p | grep "LETTER   TXT" | grep -q -- " ----" || fail "the archive bit not cleared on the screen"
quit_qenta
# Another program edits one file after the backup.
sleep 1
printf 'letter two\n' >>"$c/DOCS/LETTER.TXT"
run_qenta "C=$c;D=$d;E=$e" "$c/DOCS" '/S'
wait_for "Files= 2"
press F4 wait_for "Mark all"
press a wait_for "M= 1 "                              # MARK Archive: only the edited file
subcopy_run b "Give drive specification for SubCopy Backup." 'D:\'
cmp -s "$d/DOCS/LETTER.TXT" "$c/DOCS/LETTER.TXT" || fail "the edited file backed up again"
quit_qenta
# Restore from the backup under E:.
run_qenta "C=$c;D=$d;E=$e" "$d/DOCS" '/S'
wait_for "Files= 2"
mark_all
subcopy_run r "Give path for SubCopy Restore to copy under." 'E:\' create
cmp -s "$e/DOCS/LETTER.TXT" "$c/DOCS/LETTER.TXT" || fail "LETTER.TXT restored"
cmp -s "$e/DOCS/SUB/NOTES.TXT" "$c/DOCS/SUB/NOTES.TXT" || fail "NOTES.TXT restored"
quit_qenta

# --- the command words from function-key slots of a profiled copy -------------------
cat >"$work/ops.pro" <<'PRO'
PF2 "Ext" RENAME EXTENSION BAK
PF5 "RoSet" ATTRIBUTE READONLY SET
PF6 "MvRep" MOVE REPLACE D:\OLD
PF7 "ErNo" ERASE NORMAL ERASE
PRO
PROG=$work/qenta.ops
cp "$QENTA_BIN" "$PROG"
"$QENTA_BIN" /PROFILE "$work/ops.pro" "$PROG" >/dev/null </dev/null || fail "the profile"
rm -rf "$c/DATA" "$d"/*; mkdir -p "$c/DATA" "$d/OLD"
printf 'one\n' >"$c/DATA/ONE.TXT"
printf 'older one\n' >"$d/OLD/ONE.BAK"
run_qenta "C=$c;D=$d;E=$e" "$c/DATA"
wait_for "Files= 1"
mark_all
press F2 wait_for "ONE      BAK"
[ -e "$c/DATA/ONE.BAK" ] || fail "RENAME EXTENSION BAK"
mark_all
press F5 wait_for "A--R"
[ "$(stat -c %A "$c/DATA/ONE.BAK")" = "-r--r--r--" ] || fail "ATTRIBUTE READONLY SET"
mark_all
press F6 wait_for "Marked file is Readonly!!"        # the source is readonly now
press f wait_for "has been erased"                   # Force; Replace asks nothing more
expect_eq "$(content "$d/OLD/ONE.BAK")" one "MOVE REPLACE replaced the target"
quit_qenta
printf 'two\n' >"$c/DATA/TWO.TXT"
run_qenta "C=$c;D=$d;E=$e" "$c/DATA"
wait_for "Files= 1"
mark_all
press F7 wait_for "has been erased"
[ -e "$c/DATA/TWO.TXT" ] && fail "ERASE NORMAL ERASE"
quit_qenta
unset PROG

# --- a secure erase seen at the block level, on an ext4 image ----------------------
x=$work/x
if truncate -s 8m "$work/x.img" && mkfs.ext4 -q -b 4096 "$work/x.img" 2>/dev/null && mkdir -p "$x" &&
   mount -o loop "$work/x.img" "$x" 2>/dev/null; then
    mounts=("$x" "${mounts[@]}")
    head -c 40960 /dev/zero | tr '\0' 'S' >"$x/SECRET.DAT"
    sync
    # The first extent: its physical block and its length in blocks.
    read -r block blocks < <(filefrag -v -b4096 "$x/SECRET.DAT" |
        awk '$1=="0:"{gsub(/[.:]/,"",$4); gsub(/:/,"",$6); print $4, $6}')
    run_qenta "C=$c;X=$x" "$x"
    wait_for "Files= 1"
    mark_all
    button e s
    wait_for "Erase the files"
    press e wait_for "has been erased"
    quit_qenta
    # The terminal's shell stands in that directory until its server ends.
    tmx kill-server 2>/dev/null || true
    poll umount "$x" 2>/dev/null || true
    mountpoint -q "$x" && fail "cannot unmount the ext4 image"
    [ -n "$block" ] || fail "no block of SECRET.DAT"
    old=$(dd if="$work/x.img" bs=4096 skip="$block" count="${blocks:-1}" 2>/dev/null | od -An -tx1 -v | tr -s ' \n' '\n' | sort -u | grep . | tr '\n' ' ')
    expect_eq "$old" "ff " "the old blocks hold the last pattern"
else
    echo "note: no ext4 image could be mounted; the block-level check is left to the unit tests"
fi

echo "PASS file_ops"
