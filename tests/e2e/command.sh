#!/usr/bin/env bash
# COMMAND as a user runs it, in a real terminal (tmux, 80 x 25), on a drive
# C: that holds a tree of hostile names (quotes of both kinds, $(...),
# backquotes, ;, a newline, bytes that are no UTF-8, a leading -), with a
# script on PATH that records the arguments of every call. The program is a
# copy compiled with profiles/linux.pro and a few lines of its own: F7 for
# the marked files and for the cursor's file with the flags, an Alt+letter
# slot, the Linux profile's View key, a command ended with Ctrl+C, the
# program stopped with Ctrl+Z during a command and continued, and a command
# that leaves the terminal in raw mode: the full screen comes back each time.
set -euo pipefail
export LC_ALL=C.UTF-8

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOURCE_DIR=${SOURCE_DIR:-$(dirname "$0")/../..}
SOCKET="qenta_command_$$"
work=$(mktemp -d /tmp/qenta-command-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

# --- the recorder and the tree ----------------------------------------------------
mkdir -p "$work/bin" "$work/c/SUB"
# waitgo waits until the script writes a line into the pipe go.
mkfifo "$work/go"
printf '#!/bin/sh\nread line <"%s"\n' "$work/go" >"$work/bin/waitgo"
chmod +x "$work/bin/waitgo"
# rec adds a byte to done once its call is in the log whole.
cat >"$work/bin/rec" <<REC
#!/bin/sh
{ printf 'CALL %d\0' "\$#"; for a; do printf '%s\0' "\$a"; done; } >>'$work/log'
printf . >>'$work/done'
REC
chmod +x "$work/bin/rec"
# The Linux profile's View key runs less: here the recorder under that name.
cp "$work/bin/rec" "$work/bin/less"
names=("it's" 'say "hi"' '$(touch PWNED)' '`touch PWNED`' 'a;touch PWNED' $'line\nbreak'
       $'\xff\xfe.bin' '-rf' 'two words.txt' 'PLAIN.TXT')
for n in "${names[@]}"; do printf '%s' "$n" >"$work/c/SUB/$n"; done
echo note >"$work/c/NOTE.TXT"

# calls: the recorded calls, one line each, every argument followed by "|"
# (a newline in one shows as <NL>); the log is emptied.
calls() {
    local -a tokens
    [ -e "$work/log" ] || return 0
    mapfile -d '' tokens <"$work/log"
    rm -f "$work/log" "$work/done"
    local i=0 n line
    while [ "$i" -lt "${#tokens[@]}" ]; do
        n=${tokens[$i]#CALL }
        line=""
        for ((k = 1; k <= n; k++)); do line+="${tokens[$((i + k))]//$'\n'/<NL>}|"; done
        printf '%s\n' "$line"
        i=$((i + n + 1))
    done
}
# Waits until the log holds n whole calls: the screen keeps the text of the
# runs before ("Press any key to continue..."), so it cannot tell when one
# ends.
has_calls() { [ -e "$work/done" ] && [ "$(stat -c %s "$work/done")" -ge "$1" ]; }
wait_calls() { poll has_calls "$1" || fail "fewer than $1 calls recorded"; }

# --- the program: the Linux profile, then a profile of the test's own -------------
cp "$QENTA_BIN" "$work/q1"
"$QENTA_BIN" /PROFILE "$SOURCE_DIR/profiles/linux.pro" "$work/q1" >/dev/null
cat >"$work/test.pro" <<'PRO'
MARKBEFORE Y
ALT-R rec /D /S /N
STARTUP T
DEFAULTSORT DD
PRO
cp "$work/q1" "$work/q2"
"$work/q1" /PROFILE "$work/test.pro" "$work/q2" >/dev/null
QENTA_BIN=$work/q2

start_qenta "C=$work/c" "$work/c" "PATH='$work/bin:$PATH'"
wait_for "Files= 11"                      # start-up searches the subtree
press M-F1 wait_for "M= 11 "              # MARK MARK: the hostile ten and NOTE.TXT
press F7 wait_for "Command to execute against marked files"
type_text "+rec /"
press Enter wait_calls 11
mapfile -t got < <(calls)
[ "${#got[@]}" = 11 ] || fail "11 calls wanted, ${#got[@]} made"
for n in "${names[@]}"; do
    printf '%s\n' "${got[@]}" | grep -qxF -- "$work/c/SUB/${n//$'\n'/<NL>}|" ||
        fail "no call with exactly: $n"
done
[ ! -e "$work/c/PWNED" ] && [ ! -e "$work/c/SUB/PWNED" ] && [ ! -e PWNED ] || fail "a name ran a command"
press x wait_for "M= 0 "                  # all safe-marked now
wait_for "Files= 11"

# --- /+ takes the next marked file into the same line: pairs, the odd one alone ---
press M-F1 wait_for "M= 11 "
press F7 wait_for "Command to execute against marked files"
type_text "+rec /F /+/F"
press Enter wait_calls 6
mapfile -t got < <(calls)
[ "${#got[@]}" = 6 ] || fail "6 calls wanted for 11 files in pairs, ${#got[@]} made"
for ((i = 0; i < 5; i++)); do
    [ "$(tr -cd '|' <<<"${got[$i]}")" = "||" ] || fail "call $i is no pair: ${got[$i]}"
done
# The odd one out: no file for /+, so /F still names the last one.
[ "${got[5]}" = "NOTE.TXT|NOTE.TXT|" ] || fail "the odd one out: ${got[5]}"
press x wait_for "M= 0 "

# --- the cursor's file with the flags -------------------------------------------------
press End wait_for "Line= 13 "             # NOTE.TXT, the oldest
press F7 wait_for "Command to execute against marked files"
type_text "rec /F /N /E /P /S /D // /Ox"
press Enter wait_calls 1
c=$(calls)
case "$c" in
    "NOTE.TXT|NOTE|TXT|$work/c/|$work/c|$work/c|/|x|") ;;
    *) fail "flags gave: $c" ;;
esac
press x wait_for "Files= 11"

# --- an Alt+letter slot, and the Linux profile's View key -----------------------------
press M-r wait_calls 1
[ "$(calls)" = "$work/c|$work/c|NOTE|" ] || fail "Alt+R"
press x wait_for "Files= 11"
press F2 wait_calls 1                     # quiet: no pause after it
[ "$(calls)" = "$work/c/NOTE.TXT|" ] || fail "F2 View"
wait_for "Files= 11"

# --- Ctrl+C ends the command, not the program ------------------------------------------
press F7 wait_for "Command to execute against marked files"
type_text "sleep 30 /O"
press Enter wait_for "sleep 30"
wait_process sleep
tmx send-keys C-c
wait_for "The command was ended by signal 2"
press x wait_for "Files= 11"

# --- Ctrl+Z stops the program with its command; fg continues both ------------------------
press F7 wait_for "Command to execute against marked files"
type_text "waitgo; rec done /O"
press Enter wait_process waitgo
tmx send-keys C-z
wait_for "READY$"
tmx send-keys "fg" Enter
exec 3<>"$work/go"                      # a line for waitgo, whenever it reads
echo go >&3
wait_calls 1
exec 3>&-
[ "$(calls)" = "done|" ] || fail "the stopped command did not go on"
wait_for "Press any key to continue..."
press x wait_for "Files= 11"

# --- a command that leaves the terminal in raw mode without echo --------------------------
press F7 wait_for "Command to execute against marked files"
type_text "stty raw -echo; printf '\033[?1049h'; rec raw /O"
press Enter wait_calls 1
[ "$(calls)" = "raw|" ] || fail "the raw-mode command"
press x wait_for "Files= 11"
press Up wait_for "Line= 12 "
press Down wait_for "Line= 13 "

# The stop above made the outer shell report the job, so its EXIT line is
# gone; the program is seen leaving when the shell is the pane's program.
press q true
pane_is_shell() { [ "$(tmx display -p '#{pane_current_command}')" = bash ]; }
poll pane_is_shell || fail "q did not leave"
echo "PASS command"
