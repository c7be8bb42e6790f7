#!/usr/bin/env bash
# COPY as a user runs it, in a real terminal (tmux, 80 x 25), on temporary
# trees mapped to drives C: and D: (and E: over C:'s tree again): the Copy
# button's variants with their questions, the progress window and its last
# key, COPY from a function-key slot of a profiled copy of the program, a
# readonly target with each answer, and the same file under a second drive
# letter. Checked on the disk (cmp, stat, getfattr) and on the screen.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET_BASE="qenta_copy_$$"
work=$(mktemp -d /tmp/qenta-copy-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
source "$(dirname "$0")/lib/program_runs.sh"
cleanup_copy() {
    kill_run_servers
    rm -rf "$work"
}
trap cleanup_copy EXIT

start() {  # map, directory: the program on a list of the three files
    run_qenta "$1" "$2"
    wait_for "Files= 3"
}
mark_all() { press F4 wait_for "Mark all"; press m wait_for "M= 3 "; }
answer() { type_text "$1"; press Enter true; }  # what it brings is awaited next
# The final counts stay until a key, which the list then takes: Down (or
# the key given) moves the cursor, to line 2 from the parent entry on line 1
# (or to the line given).
final_key() {
    wait_for "Processed"
    press "${1:-Down}" wait_gone "Processed"
    wait_for "Line= ${2:-2} "
}
same_files() {  # directory, names...: byte-identical with C:\DATA
    local dir=$1 f
    shift
    for f in "$@"; do cmp -s "$c/DATA/$f" "$dir/$f" || fail "$dir/$f differs from the source"; done
}

c=$work/c d=$work/d
MAP="C=$c;D=$d;E=$c"
# The list shows the parent entry, then the newest first (DEFAULTSORT DD):
# .., C.TXT, B.BIN, A.TXT.
fresh_tree() {
    rm -rf "$c" "$d"
    mkdir -p "$c/DATA" "$d"
    printf 'alpha\n' >"$c/DATA/A.TXT"
    chmod 640 "$c/DATA/A.TXT"
    setfattr -n user.note -v kept "$c/DATA/A.TXT" 2>/dev/null || xattrs=no
    head -c $((3 << 20)) /dev/urandom >"$c/DATA/B.BIN"
    printf 'charlie\n' >"$c/DATA/C.TXT"
    touch -d '2020-01-02 10:00:00' "$c/DATA/A.TXT"
    touch -d '2024-05-06 07:08:00' "$c/DATA/B.BIN"
    touch -d '2024-05-07 08:09:00' "$c/DATA/C.TXT"
}
xattrs=yes

# --- Normal into a directory made after the Create question --------------------
fresh_tree
start "$MAP" "$c/DATA"
mark_all
button c n
wait_for "Enter drive or path (c:\\os2) for copying to."
answer 'd:\backup\photos'
wait_for "does not exist.  Create y/n/g?"
press y final_key
wait_for "M= 0 "
quit_qenta
[ -d "$d/backup/photos" ] || fail "the directory was not made in the case typed: $(ls "$d")"
same_files "$d/backup/photos" A.TXT B.BIN C.TXT
for f in A.TXT B.BIN C.TXT; do
    expect_eq "$(stat -c %Y "$d/backup/photos/$f")" "$(stat -c %Y "$c/DATA/$f")" "date and time of $f"
done
expect_eq "$(stat -c %a "$d/backup/photos/A.TXT")" 640 "permission bits"
if [ "$xattrs" = yes ]; then
    expect_eq "$(getfattr --absolute-names --only-values -n user.note "$d/backup/photos/A.TXT")" kept "user.* attribute"
fi

# --- COPY from a function-key slot of a profiled copy --------------------------
cat >"$work/copy.pro" <<'PRO'
PF5 "CopyF" COPY NORMAL D:\FKEY
PRO
cp "$QENTA_BIN" "$work/q2"
"$QENTA_BIN" /PROFILE "$work/copy.pro" "$work/q2" >/dev/null
fresh_tree
PROG=$work/q2 start "$MAP" "$c/DATA"
mark_all
press F5 wait_for "Create y/n/g?"
press y wait_for "M= 0 "
PROG=$work/q2 quit_qenta
same_files "$d/FKEY" A.TXT B.BIN C.TXT

# --- Update: only the target that is older or missing ---------------------------
fresh_tree
mkdir -p "$d/UPD"
printf 'old\n' >"$d/UPD/A.TXT"
touch -d '2019-01-01 00:00:00' "$d/UPD/A.TXT"
printf 'newer\n' >"$d/UPD/C.TXT"
touch -d '2030-01-01 00:00:00' "$d/UPD/C.TXT"
start "$MAP" "$c/DATA"
mark_all
button c u
answer 'D:\UPD'
final_key
wait_for "M= 1 "
quit_qenta
same_files "$d/UPD" A.TXT B.BIN
expect_eq "$(content "$d/UPD/C.TXT")" newer "the newer target"

# --- Append: one file, in display order -----------------------------------------
fresh_tree
start "$MAP" "$c/DATA"
mark_all
button c a
wait_for "Enter file name to append to."
answer 'D:\all.txt'
final_key
quit_qenta
cat "$c/DATA/C.TXT" "$c/DATA/B.BIN" "$c/DATA/A.TXT" >"$work/expected"
cmp -s "$work/expected" "$d/all.txt" || fail "the append file is not C.TXT, B.BIN, A.TXT one after the other"

# --- Date: files dated on or after the day given --------------------------------
fresh_tree
start "$MAP" "$c/DATA"
mark_all
button c d
wait_for "default is today"
answer '05/06/24'
wait_for "for copying to."
answer 'D:\DATED'
wait_for "does not exist.  Create y/n/g?"
press y final_key
wait_for "M= 1 "
quit_qenta
same_files "$d/DATED" B.BIN C.TXT
[ -e "$d/DATED/A.TXT" ] && fail "Date copied a file from before the day"

# --- Change: a new name for the file, in the case typed --------------------------
fresh_tree
start "$MAP" "$c/DATA"
press End wait_for "Line= 4 "
press Space wait_for "M= 1 "
button c c
wait_for "A.TXT (change filename)"
answer 'Renamed.txt'
wait_file "$c/DATA/Renamed.txt"
wait_for "M= 0 "
quit_qenta
expect_eq "$(content "$c/DATA/Renamed.txt")" alpha "the changed name's copy"

# --- A readonly target with each answer: C Bypass, B Force, A Quit ---------------
fresh_tree
mkdir -p "$d/RO"
for f in A.TXT B.BIN C.TXT; do printf 'old\n' >"$d/RO/$f"; chmod 444 "$d/RO/$f"; done
start "$MAP" "$c/DATA"
mark_all
button c n
answer 'D:\RO'
wait_for "C.TXT - Target exists and is READONLY!!"
press b wait_for "B.BIN - Target exists and is READONLY!!"
press f wait_for "A.TXT - Target exists and is READONLY!!"
press q final_key
wait_for "M= 2 "
quit_qenta
expect_eq "$(content "$d/RO/C.TXT")" old "Bypass"
[ -w "$d/RO/C.TXT" ] && [ "$(id -u)" != 0 ] && fail "Bypass made the target writable"
expect_eq "$(stat -c %a "$d/RO/C.TXT")" 444 "Bypass keeps the readonly target"
same_files "$d/RO" B.BIN
[ "$(stat -c %a "$d/RO/B.BIN")" != 444 ] || fail "Force left the target readonly"
expect_eq "$(content "$d/RO/A.TXT")" old "Quit"

# --- The same file under a second drive letter ----------------------------------
fresh_tree
start "$MAP" "$c/DATA"
press End wait_for "Line= 4 "
press Space wait_for "M= 1 "
button c n
answer 'E:\DATA'
wait_for "Can not copy file to itself"
press x final_key Up 3
wait_for "M= 1 "
quit_qenta
expect_eq "$(content "$c/DATA/A.TXT")" alpha "the file copied onto itself"
expect_eq "$(ls "$c/DATA" | tr '\n' ' ')" "A.TXT B.BIN C.TXT " "nothing beside it"

echo "PASS copy"
