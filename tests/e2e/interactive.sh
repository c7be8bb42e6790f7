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
command -v tmux >/dev/null || { echo "tmux is missing (scripts/deps.sh installs it)"; exit 1; }

SOCKET="qenta_interactive_$$"
work=$(mktemp -d /tmp/qenta-interactive-XXXXXX)
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }
cleanup() {
    tmx kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*"
    echo "--- screen ---"
    tmx capture-pane -p || true
    exit 1
}

# Screen row r (0-based) as text.
row() { tmx capture-pane -p | sed -n "$(($1 + 1))p"; }

# Waits until the screen shows the text (a fixed string), at most 5 s.
wait_for() {
    for _ in $(seq 50); do
        tmx capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "screen never showed: $1"
}

# Waits until the columns from col of row r read text exactly.
wait_at() {
    local r=$1 col=$2 text=$3 line
    for _ in $(seq 50); do
        line=$(row "$r")
        [ "${line:$col:${#text}}" = "$text" ] && return 0
        sleep 0.1
    done
    fail "row $r column $col: wanted '$text', have '${line:$col:${#text}}'"
}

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

# One key, then the screen change it must bring. Keys are sent one at a
# time, each after the screen showed the last one's effect: the loop
# flushes typed-ahead keys after a cursor move and after a command, so a
# key that changes nothing on the screen cannot be followed safely.
key() { tmx send-keys "$1"; }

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
tmx send-keys "clear; cd '$work/c' && QENTA_DRIVES='C=$work/c' '$QENTA_BIN'; echo EXIT=\$?" Enter
wait_for "Files= 30"

# Start-up sorts date descending: the newest file heads the list.
wait_at 5 1 "N30      TXT  C:\\"
wait_at 21 1 "N14"
wait_line 1
wait_marked 0
wait_mode Toggle

# --- moving and paging ------------------------------------------------------
key Down;     wait_line 2
key Up;       wait_line 1
key End;      wait_line 30
wait_at 21 1 "N01"
key Home;     wait_line 1
wait_at 5 1 "N30"
key PageDown; wait_line 14          # a page from the window edge, cut at the end
wait_at 5 1 "N17"                   # the window moved, the cursor kept its row
wait_at 21 1 "N01"
key PageDown; wait_line 30          # the window cannot move: the last line
key PageUp;   wait_line 17
wait_at 5 1 "N30"
key Home;     wait_line 1

# --- the space bar ------------------------------------------------------------
key Space;    wait_marked 1
wait_mark_at 0 "►"
wait_at 22 11 "Size= 300 "
key Space;    wait_marked 0
wait_mark_at 0 " "

# --- rapid Shift marking: each line the cursor leaves, by the mode -----------
key S-Down;   wait_line 2
key S-Down;   wait_line 3
key S-Down;   wait_line 4
wait_marked 3                       # Toggle: lines 1-3 marked
wait_at 22 11 "Size= 870 "
wait_mark_at 3 " "                  # not the line the cursor arrived on
key S-Right;  wait_mode Mark
key S-Down;   wait_line 5
key S-Down;   wait_line 6
wait_marked 5
key Home;     wait_line 1
key S-Down;   wait_line 2           # Mark on a marked line keeps it
wait_marked 5
key S-Right;  wait_mode Unmark
key S-Up;     wait_line 1           # Unmark takes line 2 away
wait_marked 4
key S-Down;   wait_line 2           # and line 1
wait_marked 3
wait_mark_at 0 " "
wait_mark_at 1 " "
key S-Left;   wait_mode Mark
key S-Left;   wait_mode Toggle
key S-Down;   wait_line 3           # Toggle: line 2 (unmarked) becomes marked
wait_marked 4
key Home;     wait_line 1

# --- Ctrl+F1 (SORT NAME A) and the mark keys ----------------------------------
key C-F1
wait_at 5 1 "N01      TXT"
wait_at 6 1 "N02      TXT"
wait_at 21 1 "N17"
wait_marked 4                       # marks travel with their files
key M-F1;     wait_marked 30        # MARK MARK
key F4                              # the MARK menu
wait_at 6 31 "Mark all"
key c;        wait_marked 0         # its Clear

# --- the menu bar: a hot letter, then Left and Right along the bar -------------
key e
wait_at 4 12 "║Normal ║"            # the Erase menu under its button
wait_at 2 2 "Perform the function with no special options."
key Right
wait_at 4 22 "║Normal  ║"           # Move
key Left
wait_at 4 12 "║Normal ║"            # Erase again
key Left
wait_at 4 3 "║Normal ║"             # Copy
key Left
wait_at 4 68 "║Continue ║"          # Quit
key Right
wait_at 4 3 "║Normal ║"             # and round to Copy

# --- the selection step: Esc abandons, Enter finishes -----------------------------
key Enter
wait_for "(enter finishes)"
wait_at 1 4 "Use ↑ and ↓ to traverse the file list."
key Space;    wait_marked 1
key Escape
wait_at 1 4 " Copy "                # back on the bar, Copy selected
wait_marked 1
key c
wait_at 4 3 "║Normal ║"
key Enter
wait_for "(enter finishes)"
key Down;     wait_line 2
key Space;    wait_marked 2
key Enter
wait_at 1 4 " Copy "
wait_marked 2

# --- the way out: Esc asks, N stays, Q leaves ----------------------------------
key Escape
wait_for "Exit Varodel Y/N?"
key n
wait_at 1 4 " Copy "
wait_line 2
key q
wait_for "EXIT=0"
state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || fail "terminal not restored (alternate, cursor): $state"
tmx capture-pane -p | grep -qF "Files= 30" && fail "the file list is still on the screen"

echo "interactive: all checks passed"
