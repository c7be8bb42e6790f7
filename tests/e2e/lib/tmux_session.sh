# Helpers for scripts that drive the file manager in a real terminal: a
# private tmux server (80 x 25) whose socket lives in the script's own
# directory, bounded waits on the captured screen and on files, and a key
# sender that sends a key only once the program waits for one. The program
# notes each wait for a key in a file (QENTA_KEYWAIT_FILE, one byte a wait),
# so no key lands while a command ends and flushes the keyboard, and a key
# that changes nothing on the screen is still seen taken. Nothing here waits
# for the screen to go quiet, and no key is sent twice.
#
# The sourcing script sets SOCKET and work before it sources this file, and
# may set WAIT_SECONDS (how long a wait lasts before it fails).
source "$(dirname "${BASH_SOURCE[0]}")/require_tmux.sh"
source "$(dirname "${BASH_SOURCE[0]}")/poll.sh"
# The server's socket goes in the script's own directory, not in /tmp.
export TMUX_TMPDIR="$work"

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

screen() { tmx capture-pane -p -e; }
# Screen row r (0-based) as text.
row() { tmx capture-pane -p | sed -n "$(($1 + 1))p"; }

shows() { local s; s=$(tmx capture-pane -p) && [[ $s == *"$1"* ]]; }
shows_not() { ! shows "$1"; }
# True when the columns from col of row r read text exactly.
shows_at() {
    local line
    line=$(row "$1")
    [ "${line:$2:${#3}}" = "$3" ]
}
tty_size_is() { [ "$(stty -F "$1" size 2>/dev/null)" = "$2" ]; }

# Waits until the screen shows the text (a fixed string).
wait_for() { poll shows "$1" || fail "screen never showed: $1"; }
# Waits until the screen no longer shows the text.
wait_gone() { poll shows_not "$1" || fail "screen still shows: $1"; }
# Waits until the columns from col of row r read text exactly.
wait_at() {
    poll shows_at "$@" && return 0
    local line
    line=$(row "$1")
    fail "row $1 column $2: wanted '$3', have '${line:$2:${#3}}'"
}
# Waits until the terminal device of the pane has the size: the kernel has
# then sent the program its SIGWINCH, so a key sent from here on finds the
# resize noted.
wait_tty_size() {  # columns, rows
    local tty
    tty=$(tmx display-message -p '#{pane_tty}')
    poll tty_size_is "$tty" "$2 $1" || fail "the terminal never became $1 x $2"
}
# Waits until a file exists.
wait_file() { poll test -e "$1" || fail "never made: $1"; }

# True when a process of the name runs below the pane's shell.
pane_runs() {
    local root
    root=$(tmx display-message -p '#{pane_pid}')
    ps -e -o pid=,ppid=,comm= | awk -v root="$root" -v name="$1" '
        { parent[$1] = $2; command[$1] = $3 }
        END {
            for (p in command) {
                if (command[p] != name) continue
                for (q = p; q != root && q in parent && q > 1; q = parent[q]) {}
                if (q == root) exit 0
            }
            exit 1
        }'
}
# Waits until a command the program started runs (a key for it can go).
wait_process() { poll pane_runs "$1" || fail "$1 never ran in the terminal"; }
pane_runs_not() { ! pane_runs "$1"; }
wait_process_gone() { poll pane_runs_not "$1" || fail "$1 still runs in the terminal"; }

# --- keys to the program ------------------------------------------------------
# Each start of the program gets a file of its own for its key waits.
keywait_runs=0
KEYWAIT=""
keys_sent_at=0   # the program's waits counted when the last key went to it
# A fresh file for the program's key waits (writable for a program run as
# another user), and in KEYWAIT_WORD the word of the environment that names
# it.
new_keywait() {
    keywait_runs=$((keywait_runs + 1))
    KEYWAIT="$work/keywait_$keywait_runs"
    : >"$KEYWAIT"
    chmod 666 "$KEYWAIT"
    keys_sent_at=0
    KEYWAIT_WORD="QENTA_KEYWAIT_FILE='$KEYWAIT'"
}
# The number of waits for a key so far, in REPLY.
key_waits() {
    local noted=""
    IFS= read -r noted <"$KEYWAIT" || true
    REPLY=${#noted}
}
waits_again() { key_waits && [ "$REPLY" -gt "$keys_sent_at" ]; }
# Waits until the program waits for a key again since the last key went to
# it: it has done all that key asked for and drawn the screen. A check that
# something is not on the screen comes after this.
wait_idle() { poll waits_again || fail "the program never came back to wait for a key"; }
# Waits as wait_idle, then counts the next key as sent.
wait_key_read() {
    wait_idle
    keys_sent_at=$REPLY
}

# press KEY CHECK...: sends one key once the program waits for it, then
# runs the check (a bounded wait for what the key brings).
press() {
    local k=$1
    shift
    wait_key_read
    tmx send-keys "$k"
    "$@"
}
# Types a text into the field on the screen, a character at a time, each
# once the program waits for it (a lone ";" would end tmux's command).
type_text() {
    local i c
    for ((i = 0; i < ${#1}; i++)); do
        c=${1:i:1}
        [ "$c" = ";" ] && c='\;'
        wait_key_read
        tmx send-keys -l -- "$c"
    done
}

# Starts a plain shell in the terminal and runs the file manager in it with
# the drive map given, from the directory given; "EXIT=<code>" shows when it
# ends.
start_qenta() {  # drive map, directory, extra environment words, arguments (shell words)
    local map=$1 dir=$2 words=${3:-} arguments=${4:-}
    tmx new-session -d -x 80 -y 25 "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    tmx set-option -g status off
    wait_for 'READY$'
    new_keywait
    tmx send-keys "clear; cd '$dir' && env QENTA_DRIVES='$map' $KEYWAIT_WORD $words '$QENTA_BIN' $arguments; echo EXIT=\$?" Enter
}
