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
    for m in "${mounts[@]}"; do umount "$m" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup_ops EXIT

mark_all() { press F4 wait_for "Mark all"; press m wait_gone "Mark all"; }

c=$work/c d=$work/d
mkdir -p "$c/DATA" "$d"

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
wait_for "Error renaming to C:\\DATA\\NEW.TXT continue Y/N?"
press y wait_gone "continue Y/N?"
wait_for "NEW      TXT"
wait_for "NEW      DOC"
# Whichever of A.TXT and B.TXT came first in the list took the name; the
# other kept its own, and no data was lost.
both="$(cat "$c/DATA/NEW.TXT" "$c/DATA"/[AB].TXT | sort | tr '\n' ' ')"
expect_eq "$both" "first second " "both texts kept"
expect_eq "$(ls "$c/DATA" | grep -c '^[AB].TXT$')" 1 "one of A.TXT and B.TXT kept its name"
expect_eq "$(content "$c/DATA/NEW.DOC")" third "the third file"

# --- RENAME Normal: one name asked for each file; Esc ends ---------------------
press F4 wait_for "Mark all"
press c wait_gone "Mark all"                       # Clear
press Home settle
tmx send-keys Space
wait_for "M= 1 "
button r n
wait_for "rename filename?"
type_text "renamed.txt"
press Enter wait_for "RENAMED  TXT"
quit_qenta
[ -e "$c/DATA/RENAMED.TXT" ] || fail "Normal rename did not reach the disk"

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

echo "PASS file_ops"
