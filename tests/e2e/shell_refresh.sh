#!/usr/bin/env bash
# SHELL and REFRESH as a user meets them, in a real terminal (tmux, 80 x 25)
# on a temporary drive C: of two files: F10 asks, Esc goes back, another key
# starts the shell with the mark in front of its prompt; a file made and a
# file deleted there do not show until Ctrl+R, which reloads the list and
# drops the marks; a command stopped with Ctrl+C inside the shell ends
# there and not the program.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET="qenta_shell_$$"
work=$(mktemp -d /tmp/qenta-shell-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

mkdir -p "$work/c"
echo a >"$work/c/A.TXT"
echo b >"$work/c/B.TXT"
start_qenta "C=$work/c" "$work/c" "SHELL=/bin/sh PS1='SH> '"
wait_for "Files= 2"
press Space wait_for "M= 1 "

# --- the question, and Esc back to the list -----------------------------------
press F10 wait_for "Press any key to enter OS/2."
wait_for "Type EXIT any time you want to reenter Varodel."
press Escape wait_gone "Press any key to enter OS/2."
wait_for "Files= 2"

# --- into the shell: the mark in front of the prompt ---------------------------
press F10 wait_for "Press any key to enter OS/2."
press x wait_for "ƒSH>"
tmx send-keys "sleep 30" Enter          # the keys go to the shell now
wait_process sleep
tmx send-keys C-c                       # the shell's command ends, not the program
wait_process_gone sleep
tmx send-keys "clear; touch NEW.TXT; rm B.TXT" Enter
wait_file "$work/c/NEW.TXT"
tmx send-keys "exit" Enter

# --- back with the list as it was ------------------------------------------------
wait_for "Files= 2"
wait_for "M= 1 "
wait_for "B        TXT"
wait_idle
tmux -L "$SOCKET" capture-pane -p | grep -qF "NEW      TXT" && fail "NEW.TXT shown before Ctrl+R"

# --- Ctrl+R: the list from its sources, marks gone --------------------------------
press C-r wait_for "NEW      TXT"
wait_gone "B        TXT"
wait_for "M= 0 "
wait_for "Files= 2"

# --- a second time, QUICKDOS aside: the shell again, and back ----------------
press F10 wait_for "Press any key to enter OS/2."
press x wait_for "ƒSH>"
tmx send-keys "exit" Enter
wait_for "Files= 2"
wait_for "NEW      TXT"

# --- leaving ------------------------------------------------------------------------
press q wait_for "EXIT=0"
echo "PASS shell_refresh"
