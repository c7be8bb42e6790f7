#!/usr/bin/env bash
# The file manager as a Linux user first meets it, in a real terminal under
# tmux: host paths on the command line (absolute, relative, with a wild
# card, one that no drive holds), a path of 200 characters, a path that does
# not exist, a tree with an unreadable directory loaded as an ordinary user,
# F1's help window, a 120-column terminal, Esc during a long load, resizes
# with a menu and with the exit question open.
set -euo pipefail
export LC_ALL=C.UTF-8  # character (not byte) offsets in the captured rows

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET="qenta_linux_$$"
work=$(mktemp -d /tmp/qenta-linux-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

# One session at a time, each at its own size: the helpers address the
# server's only session.
cap() { tmx capture-pane -p "$@"; }
keys() { tmx send-keys "$@"; }
runs=0
no_screen() {
    cap | grep -qF -- "$1" && fail "screen shows: $1"
    return 0
}

# Starts the program at W x H in directory dir with the given arguments
# (already quoted for the shell) and the drive map C=$work/c; RUN_AS may
# name a command that runs it as another user.
start() {
    local w=$1 h=$2 dir=$3
    shift 3
    runs=$((runs + 1))
    tmx new-session -d -s "run$runs" -x "$w" -y "$h" \
        "env -u NO_COLOR LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    [ "$runs" -eq 1 ] || tmx kill-session -t "run$((runs - 1))"
    tmx set-option -g status off
    wait_for 'READY$'
    new_keywait
    keys "clear; cd '$dir' && QENTA_DRIVES='C=$work/c' $KEYWAIT_WORD ${RUN_AS:-} '$QENTA_BIN' $*; echo EXIT=\$?" Enter
}
quit() {
    press Escape wait_for "Exit Varodel Y/N?"
    press y wait_for "EXIT=0"
}

# --- the tree --------------------------------------------------------------
mkdir -p "$work/c/usr/include/sys" "$work/c/share/doc" "$work/c/home"
echo a >"$work/c/usr/include/stdio.h"
echo b >"$work/c/usr/include/sys/types.h"
echo c >"$work/c/usr/include/README"
echo d >"$work/c/share/doc/guide.txt"
# A directory whose OS/2 path C:\deep\... has 200 characters.
rel="deep"
while [ ${#rel} -lt 180 ]; do rel="$rel/segment"; done
rel="$rel/$(printf 'd%.0s' $(seq $((197 - ${#rel} - 1))))"
mkdir -p "$work/c/$rel"
echo e >"$work/c/$rel/LEAF.TXT"
os2deep="C:\\${rel//\//\\}"
[ ${#os2deep} -eq 200 ] || fail "the deep path has ${#os2deep} characters"

# --- an absolute host path with its subtree --------------------------------
start 80 25 "$work" "'$work/c/usr/include'"
wait_for "Files= 3"
wait_for "C:\\usr\\include\\sys\\"
quit

# --- a host path with a wild card, kept from the shell ---------------------
start 80 25 "$work" "'$work/c/usr/include/*.h'" /d
wait_for "Files= 1"
wait_at 5 1 "stdio    h"
quit

# --- relative host paths ---------------------------------------------------
start 80 25 "$work/c/usr" "../share/doc" "./include/sys"
wait_for "Files= 2"
wait_for "guide    txt"
wait_for "types    h"
quit

# --- the options keep their forms beside host paths -------------------------
start 80 25 "$work/c/share" "'$work/c/usr/include'" /D
wait_for "Files= 2"
wait_idle
no_screen "Invalid option"
quit

# --- a path of 200 characters, with its subtree ----------------------------
start 80 25 "$work" "'$os2deep'"
wait_for "Files= 1"
wait_at 5 1 "LEAF     TXT"
quit

# --- a 120-column terminal: the name column takes 13 of the 40 extra
# columns, the path column the other 27 ---------------------------------
start 120 25 "$work" "'$os2deep'"
wait_for "Files= 1"
wait_at 4 0 " Filename Ext$(printf "%15s" "")Fullpath "
wait_at 4 91 "Size     Date     Time   Attr"
wait_at 5 1 "LEAF     TXT$(printf "%15s" "")${os2deep:0:61}        2 "
wait_at 0 79 "╗"                            # the bar keeps its place
quit

# --- a path that does not exist --------------------------------------------
start 80 25 "$work" "'C:\\nonexistent\\dir'"
wait_for "Path not found to change directory to."
wait_at 0 0 "╔"
press Enter wait_for "No files!! press <ESC> to quit varodel, any other key to continue."
wait_for "C:\\NONEXISTENT\\DIR"
press Escape wait_for "EXIT=255"

# --- an unreadable directory, loaded as an ordinary user -------------------
# As root every directory can be read, so the run drops to nobody; the
# tree's own directories are opened to others for it.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
else
    as_user=""
fi
mkdir -p "$work/c/etc/aaa" "$work/c/etc/locked/inner" "$work/c/etc/zzz"
for f in one two; do echo x >"$work/c/etc/$f.conf"; done
echo x >"$work/c/etc/aaa/a.conf"
echo x >"$work/c/etc/zzz/z.conf"
echo x >"$work/c/etc/locked/secret.conf"
chmod 755 "$work" "$work/c"
chmod 000 "$work/c/etc/locked"
# Readable files as find counts them, the locked directory left out.
readable=$(cd "$work/c/etc" && { $as_user find . -type f 2>/dev/null || true; } | wc -l)
[ "$readable" -eq 4 ] || fail "find counts $readable readable files"
RUN_AS=$as_user start 80 25 "$work/c/etc"
wait_for "1 directory passed over (unreadable or too deep). Press any key."
wait_at 2 1 "C:\\etc\\locked"
wait_for "Files= 4"        # the list is drawn under the message
press Enter wait_for "Copy marked files"
quit
chmod 755 "$work/c/etc/locked"

# --- F1 with the default slots: the help window, any key closes it --------
start 80 25 "$work/c/share"
wait_for "Files= 1"
press F1 wait_for "Varodel help: keys, modes, buttons, function keys"
wait_for "F2  COMMAND TQB /"
wait_for "F1  (this help)"
press x wait_gone "Press any key to close."
wait_for "guide    txt"
quit

# --- Esc during a long load: it stops, the list shows what was found, and a
# key typed during the load (e, the Erase button) does not run afterwards --
# The 300000 files go on a tmpfs of their own where one can be mounted:
# made and dropped there in a fraction of the time.
mkdir -p "$work/c/big"
if mount -t tmpfs -o size=16m,mode=755 tmpfs "$work/c/big" 2>/dev/null; then
    big_mount=$work/c/big
    trap 'umount "$big_mount" 2>/dev/null || umount -l "$big_mount"; cleanup' EXIT
fi
python3 - "$work/c/big" <<'PY'
import os, sys
root = sys.argv[1]
for d in range(300):
    path = os.path.join(root, "d%03d" % d)
    os.mkdir(path)
    for f in range(1000):
        os.close(os.open(os.path.join(path, "f%04d" % f), os.O_CREAT | os.O_WRONLY, 0o644))
PY
# The keys go in right behind the command line, so they are typed ahead and
# wait for the load's first look at the keyboard (a quarter second in).
start 80 25 "$work" "'C:\\big'"
keys e Escape
wait_for "Files= "
wait_idle                  # the load is over
files=$(cap | sed -n 's/.*Files= \([0-9]*\).*/\1/p')
[ -n "$files" ] && [ "$files" -gt 0 ] && [ "$files" -lt 300000 ] || fail "Esc did not stop the load: Files= $files"
echo "the load stopped at $files of 300000 files"
no_screen "Don't erase files"
no_screen "files found so far"
quit
if [ -n "${big_mount:-}" ]; then
    umount "$big_mount"
    trap cleanup EXIT
fi
rm -rf "$work/c/big"

# --- a resize with a pull-down menu open, then with the exit question ------
# The program takes a resize at the next key; after it the screen shows the
# list at the new size with the menu (or the question) drawn whole over it.
mkdir -p "$work/c/many"
for i in $(seq 40); do echo x >"$work/c/many/F$i.TXT"; done
start 80 25 "$work/c/many"
wait_for "Files= 40"
press F4 wait_at 6 31 "Mark all"                 # MARK's menu
tmx resize-window -x 100 -y 30
wait_tty_size 100 30
press Down wait_at 27 0 "Line= 1 "               # the key after the resize
wait_at 6 31 "Mark all"
wait_at 7 31 "Clear"
wait_at 2 2 "Clear all marks in the list (unmark)."
wait_at 26 1 "F"                                 # the longer window
cap >"$work/resize_menu.txt"
press Escape wait_gone "Mark all"
press Escape wait_for "Exit Varodel Y/N?"
tmx resize-window -x 90 -y 28
wait_tty_size 90 28
press x wait_at 25 0 "Line= 1 "
wait_for "Exit Varodel Y/N?"
cap >"$work/resize_question.txt"
press n wait_for "Copy marked files"                      # the bar with its selected button
wait_gone "Exit Varodel Y/N?"
quit

# --- a host path that no mapped drive holds: message and exit code 1 -------
out=$(cd "$work" && QENTA_DRIVES="C=$work/c" "$QENTA_BIN" /usr/include 2>&1) && fail "exit 0 outside every drive"
rc=$?
[ $rc -eq 1 ] || fail "exit code $rc outside every drive"
[ "$out" = "No mapped drive holds /usr/include (see QENTA_DRIVES)" ] || fail "message: $out"

echo "PASS"
