#!/usr/bin/env bash
# The screen a user sees after start-up, in a real terminal (tmux, 80 x 25):
# the menu bar with its seven buttons, the header, one line per file with
# mark, name, extension, path, size, date, time and attribute letters, the
# <-DIR-> and <PARENT> lines, the footer template and the label lines; and
# the same tree under a copy whose profile says SHOWDIRS N.
set -euo pipefail
export LC_ALL=C.UTF-8 TZ=UTC

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
# A fresh server per run: a new server on a socket whose old server is still
# shutting down can fail to start.
runs=0
SOCKET="qenta_display_$$_0"
work=$(mktemp -d /tmp/qenta-display-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
cleanup_display() {
    for n in $(seq 0 "$runs"); do tmux -L "qenta_display_$$_$n" kill-server 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup_display EXIT

row_is() { [ "$(row "$1" | sed 's/ *$//')" = "$2" ]; }
expect_row() {  # row, exact text (trailing blanks of the capture dropped)
    poll row_is "$1" "$2" && { echo "ok: row $1"; return 0; }
    fail "row $1: wanted '$2', have '$(row "$1" | sed 's/ *$//')'"
}
start() {  # program and its arguments, then waits for the footer
    tmx kill-server 2>/dev/null || true
    runs=$((runs + 1))
    SOCKET="qenta_display_$$_$runs"
    new_keywait
    tmx new-session -d -x 80 -y 25 \
        "cd '$work/c' && TERM=xterm-256color QENTA_DRIVES='C=$work/c' $KEYWAIT_WORD $*; echo EXIT=\$?; sleep 60"
    wait_for "Files="
}

# --- the tree, dated so that the default sort (date, descending) fixes the order
mkdir -p "$work/c/TOOLS"
printf '%01234d' 0 >"$work/c/REPORT.TXT"
head -c 1234567 /dev/zero >"$work/c/BIG.DAT"
: >"$work/c/README"
: >"$work/c/TOOLS/RUN.EXE"
chmod a-w "$work/c/REPORT.TXT"
# Hidden, system, archive, as text (setfattr takes a bare 0x.. as hex bytes).
setfattr -n user.DOSATTRIB -v '"0x26"' "$work/c/BIG.DAT"
touch -d "2024-02-03 04:05:06" "$work/c/REPORT.TXT"
touch -d "2023-11-30 23:59:58" "$work/c/BIG.DAT"
touch -d "1999-12-31 12:00:00" "$work/c/README"
touch -d "2022-06-15 08:30:00" "$work/c/TOOLS/RUN.EXE"
touch -d "2021-01-01 00:00:00" "$work/c/TOOLS" "$work/c"

start "$QENTA_BIN"
# The bar in window style B: framed, the buttons at their columns, the
# description of the first button under them.
expect_row 0 "╔══════════════════════════════════════════════════════════════════════════════╗"
expect_row 1 "║    Copy     Erase     Move     Attribute     Rename     Subcopy     Quit     ║"
wait_at 2 0 "║ Copy marked files to a specified drive and/or path."
expect_row 3 "╚══════════════════════════════════════════════════════════════════════════════╝"
expect_row 4 " Filename Ext  Fullpath                            Size     Date     Time   Attr"
# Date descending; a read-only file shows R, hidden/system H and S, archive A.
# Sizes right-aligned in 9 columns, dates in the locale's month-day-year
# order, the hour blank-padded, the letters A S H R in their columns.
expect_row 5 " REPORT   TXT  C:\\                                    1234  2/03/24  4:05   A--R"
expect_row 6 " BIG      DAT  C:\\                                 1234567 11/30/23 23:59   ASH-"
expect_row 7 " RUN      EXE  C:\\TOOLS\\                                 0  6/15/22  8:30   A---"
expect_row 8 " ..            C:\\TOOLS\\                          <PARENT>  1/01/21  0:00   A---"
expect_row 9 " TOOLS         C:\\                                 <-DIR->  1/01/21  0:00   A---"
expect_row 10 " README        C:\\                                       0 12/31/99 12:00   A---"
expect_row 11 ""
# Colours: the cursor bar (BANNER, blue on light grey) on the first line
# only; the header in cyan.
bar=$(tmx capture-pane -e -p | sed -n 6p)
other=$(tmx capture-pane -e -p | sed -n 7p)
grep -qF $'\e[47m' <<<"$bar" || fail "the cursor line has no light grey background"
grep -qF $'\e[47m' <<<"$other" && fail "a line off the cursor has the bar's background"
tmx capture-pane -e -p | sed -n 5p | grep -qF $'\e[36m' || fail "the header is not cyan"
echo "ok: colours"
wait_at 22 0 "Line= 1    Size= 0"
wait_at 22 29 "*Toggle   Mark   Unmark"
wait_at 22 56 "M= 0"
wait_at 22 66 "Files= 4"
expect_row 23 "F1= Help        F2= TQB         F3= Quit        F4= Mark        F5= Lists"
expect_row 24 "F6= Sort        F7= Command     F8= Execute     F9= K9 Editor  F10= OS/2"
press q wait_for "EXIT=0"

# A copy of the program whose block says SHOWDIRS N lists no directories.
printf 'SHOWDIRS N\n' >"$work/nodirs.pro"
cp "$QENTA_BIN" "$work/qenta-nodirs"
"$QENTA_BIN" /PROFILE "$work/nodirs.pro" "$work/qenta-nodirs" >/dev/null </dev/null
start "$work/qenta-nodirs"
wait_at 8 0 " README"
wait_at 22 66 "Files= 4"
wait_idle
shows "<-DIR->" && fail "SHOWDIRS N still lists a directory"
shows "<PARENT>" && fail "SHOWDIRS N still lists a parent entry"
echo "ok: SHOWDIRS N"
press q wait_for "EXIT=0"

# A list file named on the command line (upper-cased there, found anyway).
printf 'C:\\TOOLS\\RUN.EXE\nREADME   a comment\n' >"$work/c/files.lst"
start "$QENTA_BIN" @files.lst
expect_row 5 " RUN      EXE  C:\\TOOLS\\                                 0  6/15/22  8:30   A---"
expect_row 6 " README        C:\\                                       0 12/31/99 12:00   A---"
expect_row 7 ""
wait_at 22 66 "Files= 2"
press q wait_for "EXIT=0"
echo "all ok"
