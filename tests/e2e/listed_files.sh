#!/usr/bin/env bash
# Every operation acts on exactly the file that was listed, as a user meets
# it in a real terminal (tmux, 80 x 25), each scene checked on the disk:
# ERASE of one of two names that differ only in case; a list file made by
# find(1), whose host path has a namesake in the working directory; and a
# list written by LISTS and read back on a tree of hostile names, whose
# files the second run erases one by one.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET_BASE="qenta_listed_$$"
work=$(mktemp -d /tmp/qenta-listed-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
source "$(dirname "$0")/lib/program_runs.sh"
trap 'kill_run_servers; rm -rf "$work"' EXIT

c=$work/c
# The line of the screen that shows a name (Filename column).
line_of() { tmx capture-pane -p | grep -n -- "^.$1" | head -n1 | cut -d: -f1; }
go_to() {  # moves the cursor to the screen line of a name
    local want
    want=$(line_of "$1")
    [ -n "$want" ] || fail "no line shows $1"
    press Home wait_for "Line= 1 "
    for ((n = 6; n < want; n++)); do press Down wait_for "Line= $((n - 4)) "; done
}
list_lines_are() { [ "$(grep -c $'\r$' "$c/RT.LST" 2>/dev/null)" = "$1" ]; }
mark_all() { press F4 wait_for "Mark all"; press m wait_gone "Mark all"; }
erase_marked() {
    button e n
    wait_for "Erase the files"
    press e wait_for "has been erased"
}

# --- ERASE of one of two case twins ------------------------------------------------
mkdir -p "$c/S"
printf 'upper\n' >"$c/S/FOO.TXT"
printf 'lower\n' >"$c/S/foo.txt"
run_qenta "C=$c" "$c/S"
wait_for "Files= 2"
go_to "foo      txt"
press Space wait_for "M= 1 "
erase_marked
wait_for "M= 0 "
shows "Access Denied" && fail "the erase of foo.txt was told as refused"
[ -e "$c/S/foo.txt" ] && fail "foo.txt is still there"
expect_eq "$(content "$c/S/FOO.TXT")" upper "the twin FOO.TXT, never marked"
quit_qenta

# --- a find(1) list: the host path's file, not its namesake here -----------------
mkdir -p "$c/W/doc/base"
printf 'namesake\n' >"$c/W/README"
printf 'listed\n' >"$c/W/doc/base/README"
(cd "$c/W" && find doc -name 'README*' >r.lst)
run_qenta "C=$c" "$c/W" "@r.lst"
wait_for "Files= 1"
wait_for "C:\\W\\doc\\base\\"
press Space wait_for "M= 1 "
erase_marked
[ -e "$c/W/doc/base/README" ] && fail "the listed doc/base/README is still there"
expect_eq "$(content "$c/W/README")" namesake "the namesake in the working directory"
quit_qenta

# --- a written list read back: every line its own file ----------------------------
mkdir -p "$c/T"
names=("foo" "FOO" "two words.txt" "two" " lead" "trail " $'tab\tname')
for n in "${names[@]}"; do printf '%s' "$n" >"$c/T/$n"; done
cat >"$work/test.pro" <<'PRO'
PF1C "W" LISTS WRITE C:\RT.LST
PRO
cp "$QENTA_BIN" "$work/q"
"$QENTA_BIN" /PROFILE "$work/test.pro" "$work/q" >/dev/null
PROG=$work/q
run_qenta "C=$c" "$c" "'C:\\T\\*.*'"
wait_for "Files= 7"
mark_all
wait_for "M= 7 "
press C-F1 wait_for "Files= 7"
poll test -s "$c/RT.LST" || fail "the list was never written"
poll list_lines_are 7 || fail "the list does not hold 7 lines"
quit_qenta
run_qenta "C=$c" "$c" "'@C:\\RT.LST'"
wait_for "Files= 7"
mark_all
erase_marked
wait_for "M= 0 "
left=$(ls -A "$c/T" | wc -l)
expect_eq "$left" 0 "files left after erasing what the list read back"
quit_qenta
echo "listed files: ok"
