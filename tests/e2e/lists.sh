#!/usr/bin/env bash
# LISTS as a user runs it, in a real terminal (tmux, 80 x 25), on a drive C:
# with a small tree of known sizes: every action of the menu (F5) and the
# command words from Ctrl+function-key slots of a profiled copy; the written
# list files compared byte for byte (CR LF, the information part as the
# screen shows it), the Space table for the sizes, AddDir and NewDir on a
# directory line and the message on a file line.
set -euo pipefail
export LC_ALL=C.UTF-8 TZ=UTC

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET="qenta_lists_$$"
work=$(mktemp -d /tmp/qenta-lists-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

mkdir -p "$work/c/A/SUB" "$work/c/B"
printf 'x' >"$work/c/A/ONE.TXT"
head -c 1024 /dev/zero >"$work/c/A/TWO.TXT"
printf 'deep' >"$work/c/A/SUB/DEEP.TXT"
head -c 409600 /dev/zero >"$work/c/B/BIG.DAT"
touch -d "2021-03-04 10:01:00" "$work/c/A/ONE.TXT"
touch -d "2021-03-04 10:02:00" "$work/c/A/TWO.TXT"

cat >"$work/test.pro" <<'PRO'
PF1C "W" LISTS WRITE C:\OUT.LST
PF2C "X" LISTS EXLIST C:\OUT.EX
PF3C "S" LISTS SPACE
PF4C "A" LISTS ADDDIR
PF5C "N" LISTS NEWDIR
PF6C "U" LISTS UNLIST
PF7C "D" LISTS DELDUP
PF8C "M" LISTS MORE C:\B\*.*
PF9C "R" LISTS READ C:\OUT.LST
PF10C "C" LISTS CLEAR C:\A\*.* /D
DEFAULTSORT NA
PRO
cp "$QENTA_BIN" "$work/q"
"$QENTA_BIN" /PROFILE "$work/test.pro" "$work/q" >/dev/null
QENTA_BIN=$work/q

# The line of the screen that shows a name (Filename column), or fail.
line_of() { tmx capture-pane -p | grep -n -- "^.$1" | head -n1 | cut -d: -f1; }
# The 31 columns of the information part on the screen row of a name.
info_of() { local l; l=$(tmx capture-pane -p | grep -- "^.$1" | head -n1); printf '%s' "${l:49:31}"; }
# The program writes the file after the key, while the screen may already
# show what the check waits for: the file is awaited until it holds the bytes.
holds() { [ "$(od -An -c 2>/dev/null <"$1")" = "$2" ]; }
expect_file() {  # path, expected bytes (printf format)
    local want
    want=$(printf "$2" | od -An -c)
    poll holds "$1" "$want" && return 0
    fail "$1: wanted $(tr -s ' ' <<<"$want"), have $(od -An -c 2>/dev/null <"$1" | tr -s ' ')"
}
go_to() {  # moves the cursor to the screen line of a name
    local want now
    want=$(line_of "$1")
    [ -n "$want" ] || fail "no line shows $1"
    press Home wait_for "Line= 1 "
    for ((n = 6; n < want; n++)); do press Down wait_for "Line= $((n - 4)) "; done
}

start_qenta "C=$work/c" "$work/c" "" "'C:\\A\\*.*' /D"
wait_for "Files= 2"

# --- Write list and ExList from their words: the marked lines, CR LF ----------------
go_to "ONE      TXT"
press Space wait_for "M= 1 "
go_to "TWO      TXT"
press Space wait_for "M= 2 "
press C-F1 wait_for "Files= 2"
expect_file "$work/c/OUT.LST" 'C:\\A\\ONE.TXT\r\nC:\\A\\TWO.TXT\r\n'
one=$(info_of "ONE      TXT")
two=$(info_of "TWO      TXT")
[ "${#one}" = 31 ] || fail "information part: '$one'"
press C-F2 wait_for "Files= 2"
expect_file "$work/c/OUT.EX" "$one C:\\\\A\\\\ONE.TXT\r\n$two C:\\\\A\\\\TWO.TXT\r\n"

# --- Space for 1 byte and 1024 bytes: K 2, H 4 -----------------------------------------
press C-F3 wait_for "Diskette   Min     Max     Too_Big Bytes"
wait_at 11 16 "360 K      0.1     1       0       2K"
wait_at 13 16 "1.2 M      0.1     1       0       1K"   # H = 3, shown as H / 2
press x wait_gone "Too_Big"

# --- More files from the word: BIG.DAT joins; Space again -------------------------------
press C-F8 wait_for "BIG      DAT"
wait_for "Files= 3"
go_to "BIG      DAT"
press Space wait_for "M= 3 "
press C-F3 wait_for "Too_Big"
wait_at 11 16 "360 K      1.1     1       1       403K"   # BIG fits on none; a second directory adds 1
wait_at 12 16 "720 K      0.5     1       0       403K"
press x wait_gone "Too_Big"

# --- Unlist: the marked lines leave --------------------------------------------------------
press C-F6 wait_for "Files= 0"

# --- Read list from the word, twice, then Deldup --------------------------------------------
press C-F9 wait_for "Files= 2"
press C-F9 wait_for "Files= 4"
press C-F7 wait_for "Files= 2"

# --- Clear & More from the word: C:\A\*.* /D with its directory lines -----------------------
press C-F10 wait_for "SUB"
wait_for "Files= 2"

# --- AddDir on a file line: the message; on SUB: its files join ------------------------------
go_to "ONE      TXT"
press C-F4 wait_for "Banner line is not a directory!"
press x wait_gone "Banner line is not a directory!"
go_to "SUB"
press C-F4 wait_for "DEEP     TXT"
wait_for "Files= 3"

# --- NewDir on SUB: a list of SUB alone ------------------------------------------------------
go_to "SUB  "
press C-F5 wait_gone "ONE      TXT"
wait_for "DEEP     TXT"
wait_for "Files= 1"

# --- the menu: each action by its letter -------------------------------------------------------
press F5 wait_for "More files"
press c wait_for "Enter full path of directory."
type_text 'C:\A\*.* /D'
press Enter wait_for "ONE      TXT"
wait_for "Files= 2"
press F5 wait_for "More files"
press m wait_for "Enter full path of directory."
type_text 'C:\B\*.*'
press Enter wait_for "BIG      DAT"
go_to "BIG      DAT"
press Space wait_for "M= 1 "
press F5 wait_for "Write list"
press w wait_for "(enter finishes)"
press Enter wait_for "Enter filename to create list."
type_text 'C:\MENU.LST'
press Enter wait_gone "Enter filename to create list."
expect_file "$work/c/MENU.LST" 'C:\\B\\BIG.DAT\r\n'
press F5 wait_for "ExList"
press e wait_for "(enter finishes)"
press Enter wait_for "Enter filename to create list."
type_text 'C:\MENU.EX'
press Enter wait_gone "Enter filename to create list."
big=$(info_of "BIG      DAT")
expect_file "$work/c/MENU.EX" "$big C:\\\\B\\\\BIG.DAT\r\n"
press F5 wait_for "Space"
press s wait_for "Too_Big"
wait_at 12 16 "720 K      0.5     1       0       400K"
press x wait_gone "Too_Big"
press F5 wait_for "Read list"
press r wait_for "Enter filename to read list."
type_text 'C:\MENU.LST'
press Enter wait_gone "Enter filename to read list."
wait_for "Files= 4"
press F5 wait_for "Deldup"
press d wait_for "Files= 3"
press F5 wait_for "Unlist"
press u wait_for "Files= 2"                # the marked BIG.DAT left
go_to "SUB"
press F5 wait_for "AddDir"
press a wait_for "DEEP     TXT"
go_to "SUB"
press F5 wait_for "NewDir"
press n wait_gone "ONE      TXT"
wait_for "DEEP     TXT"
press F5 wait_for "More files"
press q wait_gone "More files"

press q wait_for "EXIT=0"
echo "PASS lists"
