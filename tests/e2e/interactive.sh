#!/usr/bin/env bash
# The file manager as a user drives it, in a real terminal (tmux, 80 x 25),
# on a temporary drive C: of 30 files: cursor moves, paging, Home and End,
# the space bar, rapid Shift marking in each mode with the footer counts,
# the sort and mark function keys, the menu bar opened by a hot letter and
# walked with Left and Right, the selection step ended with Esc and with
# Enter, the exit question, and Q leaving with exit code 0 and the terminal
# given back.
set -euo pipefail
export LC_ALL=C.UTF-8  # character (not byte) offsets in the captured rows

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET="qenta_interactive_$$"
work=$(mktemp -d /tmp/qenta-interactive-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

# The footer fields: Line= at column 0, M= at column 56.
wait_line() { wait_at 22 0 "$(printf 'Line= %-4s' "$1")"; }
wait_marked() { wait_at 22 56 "$(printf 'M= %-4s' "$1")"; }
# The marking-mode indicator: the asterisk stands before the current word.
wait_mode() {
    case $1 in
        Toggle) wait_at 22 29 "*Toggle   Mark   Unmark" ;;
        Mark) wait_at 22 29 " Toggle  *Mark   Unmark" ;;
        Unmark) wait_at 22 29 " Toggle   Mark  *Unmark" ;;
    esac
}
# The mark column of window row w ("►" marked, " " unmarked).
wait_mark_at() { wait_at $((5 + $1)) 0 "$2"; }

# --- the tree: N01 .. N30, Nk of 10 * k bytes, the higher k the newer -----
mkdir -p "$work/c"
for k in $(seq 30); do
    name=$(printf 'N%02d.TXT' "$k")
    head -c $((10 * k)) /dev/zero >"$work/c/$name"
    touch -d "2021-03-04 10:$(printf '%02d' "$k"):00" "$work/c/$name"
done

tmx new-session -d -x 80 -y 25 "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
tmx set-option -g status off
wait_for 'READY$'
new_keywait
tmx send-keys "clear; cd '$work/c' && QENTA_DRIVES='C=$work/c' $KEYWAIT_WORD '$QENTA_BIN'; echo EXIT=\$?" Enter
wait_for "Files= 30"

# Start-up sorts date descending: the newest file heads the list.
wait_at 5 1 "N30      TXT  C:\\"
wait_at 21 1 "N14"
wait_line 1
wait_marked 0
wait_mode Toggle

# --- moving and paging ------------------------------------------------------
press Down wait_line 2
press Up wait_line 1
press End wait_line 30
wait_at 21 1 "N01"
press Home wait_line 1
wait_at 5 1 "N30"
press PageDown wait_line 14             # a page from the window edge, cut at the end
wait_at 5 1 "N17"                       # the window moved, the cursor kept its row
wait_at 21 1 "N01"
press PageDown wait_line 30             # the window cannot move: the last line
press PageUp wait_line 17
wait_at 5 1 "N30"
press Home wait_line 1

# --- the space bar ------------------------------------------------------------
press Space wait_marked 1
wait_mark_at 0 "►"
wait_at 22 11 "Size= 300 "
press Space wait_marked 0
wait_mark_at 0 " "

# --- rapid Shift marking: each line the cursor leaves, by the mode -----------
press S-Down wait_line 2
press S-Down wait_line 3
press S-Down wait_line 4
wait_marked 3                           # Toggle: lines 1-3 marked
wait_at 22 11 "Size= 870 "
wait_mark_at 3 " "                      # not the line the cursor arrived on
press S-Right wait_mode Mark
press S-Down wait_line 5
press S-Down wait_line 6
wait_marked 5
press Home wait_line 1
press S-Down wait_line 2                # Mark on a marked line keeps it
wait_marked 5
press S-Right wait_mode Unmark
press S-Up wait_line 1                  # Unmark takes line 2 away
wait_marked 4
press S-Down wait_line 2                # and line 1
wait_marked 3
wait_mark_at 0 " "
wait_mark_at 1 " "
press S-Left wait_mode Mark
press S-Left wait_mode Toggle
press S-Down wait_line 3                # Toggle: line 2 (unmarked) becomes marked
wait_marked 4
press Home wait_line 1

# --- Ctrl+F1 (SORT NAME A) and the mark keys ----------------------------------
press C-F1 wait_at 5 1 "N01      TXT"
wait_at 6 1 "N02      TXT"
wait_at 21 1 "N17"
wait_marked 4                           # marks travel with their files
press M-F1 wait_marked 30               # MARK MARK
press F4 wait_at 6 31 "Mark all"        # the MARK menu
press c wait_marked 0                   # its Clear

# --- the menu bar: a hot letter, then Left and Right along the bar -------------
press e wait_at 4 12 "║Normal ║"        # the Erase menu under its button
wait_at 2 2 "Perform the function with no special options."
press Right wait_at 4 22 "║Normal  ║"   # Move
press Left wait_at 4 12 "║Normal ║"     # Erase again
press Left wait_at 4 3 "║Normal ║"      # Copy
press Left wait_at 4 68 "║Continue ║"   # Quit
press Right wait_at 4 3 "║Normal ║"     # and round to Copy

# --- the selection step: Esc abandons, Enter finishes -----------------------------
press Enter wait_for "(enter finishes)"
wait_at 1 4 "Use ↑ and ↓ to traverse the file list."
press Space wait_marked 1
press Escape wait_at 1 4 " Copy "       # back on the bar, Copy selected
wait_marked 1
press c wait_at 4 3 "║Normal ║"
press Enter wait_for "(enter finishes)"
press Down wait_line 2
press Space wait_marked 2
press Enter wait_for "for copying to."  # Copy Normal asks for its target
press Escape wait_at 1 4 " Copy "       # Esc there copies nothing
wait_marked 2

# --- the way out: Esc asks, N stays, Q leaves ----------------------------------
press Escape wait_for "Exit Varodel Y/N?"
press n wait_at 1 4 " Copy "
wait_line 2
press q wait_for "EXIT=0"
state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || fail "terminal not restored (alternate, cursor): $state"
tmx capture-pane -p | grep -qF "Files= 30" && fail "the file list is still on the screen"

echo "interactive: all checks passed"
