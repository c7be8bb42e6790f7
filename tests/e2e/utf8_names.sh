#!/usr/bin/env bash
# Host names that are not ASCII, in a real terminal under tmux with a UTF-8
# locale: accented and CJK names and a name holding a byte that is not
# UTF-8 show as their characters (the byte as its code page 437 glyph) with
# the extension, path and size columns in their places; the rename question
# shows the name it asks about as its characters, centred by their cells; a
# UTF-8 name typed at the rename prompt reaches the disk as its bytes. The
# columns are measured in display cells (wc -L), since a CJK character takes
# two.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET="qenta_utf8_$$"
work=$(mktemp -d /tmp/qenta-utf8-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

runs=0
keys() { tmx send-keys "$@"; }
# A new session for each run, started before the previous one is killed,
# so that the server never goes down between them.
start() {
    local dir=$1
    runs=$((runs + 1))
    tmx new-session -d -s "run$runs" -x 80 -y 25 \
        "env -u NO_COLOR LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    [ "$runs" -eq 1 ] || tmx kill-session -t "run$((runs - 1))"
    tmx set-option -g status off
    wait_for 'READY$'
    new_keywait
    keys "clear; cd '$dir' && QENTA_DRIVES='C=$work/c' $KEYWAIT_WORD '$QENTA_BIN'; echo EXIT=\$?" Enter
}
quit() {
    press Escape wait_for "Exit Varodel Y/N?"
    press y wait_for "EXIT=0"
}
# The row of the screen that holds the text (the first one).
row_with() { tmx capture-pane -p | grep -F -- "$1" | head -1; }
# The display column at which text starts in line ("" when it is not there).
column_of() {
    local line=$1 text=$2
    case "$line" in *"$text"*) ;; *) return 0 ;; esac
    printf '%s' "${line%%"$text"*}" | wc -L
}
# The file line of a name: the extension, the path and the size end in
# their columns, as for an ASCII name.
check_line() {  # name as shown, extension, path, size
    local line
    line=$(row_with "$1")
    [ -n "$line" ] || fail "no line shows $1"
    [ "$(column_of "$line" "$1")" = 1 ] || fail "$1 starts at column $(column_of "$line" "$1"): $line"
    [ "$(column_of "$line" " $2 ")" = 9 ] || fail "extension of $1 at column $(column_of "$line" " $2 "): $line"
    [ "$(column_of "$line" "$3 ")" = 15 ] || fail "path of $1 at column $(column_of "$line" "$3 "): $line"
    # The size, right-aligned in columns 49-57, then the date at 59.
    [ "$(column_of "$line" "$4 ")" = $((58 - ${#4})) ] || fail "size of $1 out of place: $line"
}

mkdir -p "$work/c/names/Café" "$work/c/rename"
printf '1' >"$work/c/names/résumé.txt"
printf '22' >"$work/c/names/日本.txt"
printf '333' >"$work/c/names/$(printf 'caf\xe9').txt"
printf '4444' >"$work/c/names/Café/naïve.md"
printf 'x' >"$work/c/rename/日本.txt"

# --- the names as characters, every column in its place ---------------------
start "$work/c/names"
wait_for "Files= 4"
check_line "résumé" txt 'C:\names\' 1
check_line "日本" txt 'C:\names\' 2
check_line "cafΘ" txt 'C:\names\' 3
check_line "naïve" md 'C:\names\Café\' 4
# Nothing shows the bytes as glyphs any more.
wait_idle
tmx capture-pane -p | grep -qF "r├⌐sum├⌐" && fail "a name shown as its bytes' glyphs"
quit

# --- the rename question names the file; a UTF-8 name typed at it ----------
start "$work/c/rename"
wait_for "Files= 1"
press Space wait_for "M= 1 "
press r wait_for "║Quit"
press n wait_for "(enter finishes)"
press Enter wait_for "rename filename?"
# 35 cells (the CJK characters take two each) centred in the 77 from
# column 2: the title starts at column 23.
title='C:\rename\日本.txt rename filename?'
line=$(row_with "$title")
[ -n "$line" ] || fail "the question does not show the name: $(row_with 'rename filename?')"
[ "$(column_of "$line" "$title")" = 23 ] || fail "the question starts at column $(column_of "$line" "$title"): $line"
type_text "crème.txt"
wait_for "crème.txt"
press Enter wait_for "crème    txt"
quit
# The name as typed, in the case typed.
[ -e "$work/c/rename/crème.txt" ] || fail "the typed name did not reach the disk: $(ls "$work/c/rename")"
[ ! -e "$work/c/rename/日本.txt" ] || fail "日本.txt is still there"
echo "utf8 names: ok"
