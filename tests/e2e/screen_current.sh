#!/usr/bin/env bash
# Every key acted on and the screen always current, in a real terminal (tmux,
# 80 x 25): keys that arrive in one write are each acted on; the list's rows
# and its cursor bar stay right through steps that scroll, under
# xterm-256color and screen, though only changed cells go out; a resize is drawn
# at once, without a key after it, with nothing open, with a menu, with a
# question and during a copy; Ctrl+R draws the new count, header and footer
# after files came and went, after a source that now finds nothing and
# during the selection step; the end of a copy run after a question shows
# clean message rows and the run's total; keys typed behind F10 and behind
# the Enter of COMMAND reach the shell and the command; a shell that cannot
# be started is told.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET_BASE="qenta_current_$$"
work=$(mktemp -d /tmp/qenta-current-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
source "$(dirname "$0")/lib/program_runs.sh"
trap 'kill_run_servers; rm -rf "$work"' EXIT

# Keys as the terminal sends them, for one write of several.
DOWN=$'\e[B'
UP=$'\e[A'

# A fresh server and the program on drive C: of the work tree.
begin() {  # directory under c, extra environment words, arguments
    tmx kill-server 2>/dev/null || true
    runs=$((runs + 1))
    SOCKET="${SOCKET_BASE}_$runs"
    start_qenta "C=$work/c" "$work/c/$1" "${2:-}" "${3:-}"
}
# Sends a text in one write once the program waits for a key.
write_once() {
    wait_key_read
    tmx send-keys -l -- "$1"
}
# Resizes the terminal and waits until the program has taken the new size
# and waits for a key again, with no key sent: tmux shows its own cut or
# widened copy of the old screen until the program has drawn the new one.
waits_beyond() { key_waits && [ "$REPLY" -gt "$1" ]; }
resize_to() {  # columns, rows
    key_waits
    local before=$REPLY
    tmx resize-window -x "$1" -y "$2"
    wait_tty_size "$1" "$2"
    poll waits_beyond "$before" || fail "the program did not take the resize to $1 x $2"
}
# The footer (row 22) ends with the count of files given.
files_are() {
    local line
    line=$(row 22)
    line=${line%"${line##*[! ]}"}  # the blanks of the footer's colour after it
    [[ $line == *"Files= $1" ]]
}
wait_files() { poll files_are "$1" || fail "the footer never showed Files= $1: $(row 22)"; }
# Row r shows the mark character at column 0.
marked() {
    local line
    line=$(row "$1")
    [ "${line:0:1}" = "►" ]
}

mkdir -p "$work/c/many" "$work/c/src" "$work/c/out"
for i in $(seq -w 1 40); do echo "$i" >"$work/c/many/F$i.TXT"; done
for f in A B C; do echo "$f" >"$work/c/src/$f.TXT"; done

# --- keys typed together: each one acts, in order -------------------------------
begin many "" "'C:\\many\\*.TXT' /SNA"
wait_for "Files= 40"
write_once "$DOWN $DOWN $DOWN $DOWN$DOWN$UP"
wait_at 22 0 "Line= 5 "
wait_at 22 56 "M= 3 "
for r in 6 7 8; do marked "$r" || fail "row $r not marked: $(row "$r")"; done
marked 5 && fail "row 5 marked"
marked 9 && fail "row 9 marked"
write_once "$DOWN$DOWN$DOWN$DOWN$DOWN$DOWN$DOWN$DOWN$DOWN$DOWN"
wait_at 22 0 "Line= 15 "
wait_at 19 0 " F15      TXT"

# --- a resize drawn at once: nothing open, a menu, a question -------------------
resize_to 100 30
wait_at 27 0 "Line= 15 "                         # no key since
wait_at 26 0 " F22 "
wait_at 4 0 " Filename Ext "
wait_for "Copy marked files to a specified drive"
press F4 wait_at 6 31 "Mark all"                 # MARK's menu
resize_to 90 27
wait_at 24 0 "Line= 15 "
wait_at 6 31 "Mark all"
wait_at 7 31 "Clear"
press Escape wait_gone "Mark all"
press Escape wait_for "Exit Varodel Y/N?"
resize_to 80 25
wait_at 22 0 "Line= 15 "
wait_for "Exit Varodel Y/N?"
press n wait_gone "Exit Varodel Y/N?"
quit_qenta

# --- the list after steps that scroll, as each kind of terminal shows it ----
# Only the cells that changed go out, so a cell left wrong would stay:
# every row is checked after steps down and up that scroll the window.
rows_show() {  # first line shown on row 5
    local r want
    for r in $(seq 5 21); do
        printf -v want ' F%02d      TXT  C:\\many\\' $(($1 + r - 5))
        [[ "$(row "$r")" == "$want"* ]] || return 1
    done
}
bar_on() {  # row of the cursor bar: the only row of the window whose name is on white
    local r count=0 first=""
    for r in $(seq 5 21); do
        [[ "$(tmx capture-pane -p -e -S "$r" -E "$r")" == *"47mF"* ]] || continue
        count=$((count + 1))
        first=$r
    done
    [ "$count" = 1 ] && [ "$first" = "$1" ]
}
for term in xterm-256color screen; do
    begin many "TERM=$term" "'C:\\many\\*.TXT' /SNA"
    wait_for "Files= 40"
    write_once "$(printf "$DOWN%.0s" $(seq 30))"  # 30 Downs in one write
    wait_at 22 0 "Line= 31 "
    poll rows_show 15 || fail "$term: rows after 30 Downs"
    for n in 30 29 28; do press Up wait_at 22 0 "Line= $n "; done
    for n in 29 30 31 32; do press Down wait_at 22 0 "Line= $n "; done
    poll rows_show 16 || fail "$term: rows after the steps down"
    poll bar_on 21 || fail "$term: the bar is not on row 21 alone"
    press Home wait_at 22 0 "Line= 1 "
    poll rows_show 1 || fail "$term: rows after Home"
    quit_qenta
done

# --- a copy with a question during the run; its end -----------------------------
# OUT holds C.TXT read-only: the last file of the run asks, over the window.
echo old >"$work/c/out/C.TXT"
chmod a-w "$work/c/out/C.TXT"
begin src "" "'C:\\src\\*.TXT' /SNA"
wait_for "Files= 3"
press c wait_at 4 4 "Normal"
press Enter wait_for "(enter finishes)"
write_once " $DOWN $DOWN "
wait_for "M= 3 "
press Enter wait_for "for copying to."
type_text 'C:\out'
press Enter wait_for "READONLY"
wait_for "Total Files"
resize_to 100 30
wait_at 27 0 "Line= "                            # the list at the new size, no key since
wait_for "Total Files"                           # the window over it
wait_for "READONLY"                              # the question over both
wait_for "Bypass"
resize_to 80 25
wait_at 22 0 "Line= "
wait_for "Total Files"
press Enter wait_for "Processed"                 # Bypass: the run ends, its window waits
wait_gone "READONLY"
[ "$(row 1)" = "║$(printf '%78s' '')║" ] || fail "row 1 not clean: $(row 1)"
[ "$(row 2)" = "║$(printf '%78s' '')║" ] || fail "row 2 not clean: $(row 2)"
wait_at 16 40 "3"                                # Total Files: the run's
wait_at 19 40 "2"                                # Processed
[ "$(cat "$work/c/out/A.TXT")" = A ] || fail "A not copied"
[ "$(cat "$work/c/out/C.TXT")" = old ] || fail "the read-only target changed"
press Escape wait_for "Copy marked files"
quit_qenta
chmod u+w "$work/c/out/C.TXT"

# --- Ctrl+R after files came and went, after a source that finds nothing --------
mkdir -p "$work/c/r1" "$work/c/r2"
for i in 1 2 3 4 5; do echo "$i" >"$work/c/r1/G$i.TXT"; done
echo z >"$work/c/r2/Z.TXT"
begin r1 "" "'C:\\r1\\*.TXT' 'C:\\r2\\*.TXT' /SNA"
wait_files 6
rm "$work/c/r1/G4.TXT" "$work/c/r1/G5.TXT"
press C-r wait_files 4
for i in $(seq 6 40); do echo "$i" >"$work/c/r1/H$i.TXT"; done
press C-r wait_files 39
rm "$work/c/r2/Z.TXT"
press C-r wait_for "No files!! press any key to continue"
press x wait_files 38
wait_at 4 0 " Filename Ext  Fullpath"
wait_at 22 0 "Line= 1 "
wait_at 22 30 "Toggle   Mark   Unmark"
wait_for "Copy marked files to a specified drive"

# --- Ctrl+R during the selection step --------------------------------------------
press c wait_at 4 4 "Normal"
press Enter wait_for "(enter finishes)"
press C-r wait_for "No files!! press any key to continue"   # C:\r2 is still empty
press x wait_files 38
wait_for "(enter finishes)"
wait_for "to traverse the file list. Spacebar marks and unmarks files."
wait_gone "Control-R pressed"
press Escape wait_gone "(enter finishes)"
quit_qenta

# --- the shell: keys typed behind F10 reach it; one that cannot start -----------
begin src "OS2_SHELL= SHELL=/bin/sh PS1='SH> '"
wait_for "Files= "
# COMMAND: the Enter that ends its question and, behind it in the same
# write, what the command reads.
press F7 wait_for "Command to execute against marked files"
type_text 'read v; echo GOT-$v'
write_once $'\rHELLO'
wait_for "read v; echo GOT-"                     # echoed: the terminal is the command's now
tmx send-keys Enter
wait_for "GOT-HELLO"
press x wait_for "Files= "
press F10 wait_for "Press any key to enter OS/2."
# The key for the question and a command behind it in the same write: the
# command stays with the terminal for the shell. (Its Enter comes once the
# terminal is in its normal mode: a carriage return typed while the screen
# was raw reaches the shell as itself, not as the end of a line.)
write_once 'xecho TYPED-$((6*7))'
wait_for "SH>"
tmx send-keys Enter
wait_for "TYPED-42"
tmx send-keys "exit" Enter
wait_for "Files= "
quit_qenta
begin src "OS2_SHELL= SHELL=/nonexistent/sh"
wait_for "Files= "
press F10 wait_for "Press any key to enter OS/2."
press x wait_for "ERROR, /nonexistent/sh can not be started for SHELL"
press x wait_gone "can not be started"
wait_for "Files= "
quit_qenta

echo "PASS"
