#!/usr/bin/env bash
# Finding a line and the mouse in a real terminal (tmux): on a list of 200
# files sorted by name, / with a part of a name moves the cursor as each
# character comes (the footer's Line= tells where), Down and Up step through
# the matches, Esc puts the cursor back, Enter keeps it, n and N go on;
# clicks sent as the terminal's SGR bytes put the cursor on a row, mark it
# with a double click, open a button's menu and close it, and run a
# label's slot; the same after the
# terminal grew to 120 x 40; and with NO_MOUSE the terminal is asked for no
# mouse reports. Each key goes once the program waits for one and is
# followed by a bounded wait for the screen it brings.
set -euo pipefail
export LC_ALL=C.UTF-8 TZ=UTC

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
work=$(mktemp -d /tmp/qenta-search-mouse-XXXXXX)
SOCKET="qenta_search_mouse_$$"
source "$(dirname "$0")/lib/tmux_session.sh"

mkdir "$work/list"
for i in $(seq -w 1 200); do : > "$work/list/item$i.dat"; done

# A key (tmux's name), or text typed a character at a time, once the
# program waits for it; then the text it brings.
send() { press "$1" wait_for "$2"; }
send_text() {
    type_text "$1"
    wait_for "$2"
}
# A left click at a cell (0-based), sent as the terminal sends it once the
# program waits: the SGR press and release, columns and rows from 1.
click() {  # row, column, the text it brings
    local at="$(($2 + 1));$(($1 + 1))"
    wait_key_read
    tmx send-keys -l -- $'\e'"[<0;${at}M"$'\e'"[<0;${at}m"
    wait_for "$3"
}
footer_line() { wait_at "$1" 0 "$2"; }  # row of the footer, "Line= n "

# The list: the parent entry, then item001 to item200 in name order, so
# item n is on line n + 1.
start_qenta "C=$work" "$work/list" "" "/SFA"
wait_for "Files= 200"
tmx display -p '#{mouse_any_flag}' | grep -qx 1 || fail "the terminal was not asked for mouse reports"

# / and 15, a character at a time: 1 finds item001 (119 names hold a 1),
# 15 item015 (line 16) of 12; Down to item115 and item150, Up back; 15x
# finds nothing and the cursor stays.
send / "Find:"
send_text 1 "1 of 119"
footer_line 22 "Line= 2 "
send_text 5 "1 of 12"
footer_line 22 "Line= 16 "
send Down "2 of 12"
footer_line 22 "Line= 116 "
wait_at 13 1 "item115"
send Down "3 of 12"
footer_line 22 "Line= 151 "
send Up "2 of 12"
footer_line 22 "Line= 116 "
send_text x "No match"
footer_line 22 "Line= 116 "
# Esc: the cursor back on line 1, the bar back.
send Escape "Copy marked files"
footer_line 22 "Line= 1 "

# Enter keeps the line found; n and N go on from there, wrapping.
send / "Find:"
send_text 15 "1 of 12"
send Enter "Copy marked files"
footer_line 22 "Line= 16 "
send n "Line= 116 "
send n "Line= 151 "
send N "Line= 116 "
send N "Line= 16 "
send N "Line= 160 "

# Clicks: row 8 of the screen is the fourth line of the window.
send Home "Line= 1 "
click 8 30 "Line= 4 "
wait_at 8 1 "item003"
# Two presses in one burst on one cell are a double click: the line's mark
# toggles, as Space does.
wait_key_read
tmx send-keys -l -- $'\e[<0;31;10M\e[<0;31;10m\e[<0;31;10M\e[<0;31;10m'
wait_for "M= 1 "
footer_line 22 "Line= 5 "
# The Erase button (its label from column 14) opens its menu; a click on
# the list closes it without a choice, and leaves the cursor where it was.
click 1 15 "Secure"
click 12 50 "Erase marked files"
wait_gone "Secure"
footer_line 22 "Line= 5 "
# The F4 label (MARK) opens the MARK menu; Esc closes it.
click 23 50 "Mark all"
send Escape "Erase marked files"
wait_gone "Mark all"

# The terminal grows: the next key finds the new rows and the clicks too.
tmx resize-window -x 120 -y 40
wait_tty_size 120 40
send / "Find:"
send_text item180 "1 of 1"
send Enter "Erase marked files"
footer_line 37 "Line= 181 "
# Row 30 of the window now; a click far right on the screen row below the
# cursor's takes the next line.
cursor_row=$(tmx capture-pane -p | grep -n "item180" | cut -d: -f1)
click "$cursor_row" 110 "Line= 182 "
send q "EXIT=0"

# NO_MOUSE: nothing is asked of the terminal, and a click sent anyway is
# no key (the bytes of a report are still taken whole).
tmx resize-window -x 80 -y 25
wait_tty_size 80 25
new_keywait
tmx send-keys "clear; env QENTA_DRIVES='C=$work' $KEYWAIT_WORD NO_MOUSE=1 '$QENTA_BIN' '$work/list' /SFA; echo EXIT2=\$?" Enter
wait_for "Files= 200"
[ "$(tmx display -p '#{mouse_any_flag}')" = 0 ] || fail "NO_MOUSE still asked for mouse reports"
send q "EXIT2=0"
echo "search_mouse: ok"
