# Helpers for scripts that drive the file manager in a real terminal: a
# private tmux server (80 x 25), polling checks on the captured screen, and
# a key sender that waits for the screen to settle first. The sourcing
# script sets SOCKET and work before it sources this file, and may set
# TRIES (polls of 0.1 s a check makes before it fails).
source "$(dirname "${BASH_SOURCE[0]}")/require_tmux.sh"
: "${TRIES:=100}"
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

# Waits until the screen shows the text (a fixed string).
wait_for() {
    for _ in $(seq "$TRIES"); do
        tmx capture-pane -p | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "screen never showed: $1"
}
# Waits until the screen no longer shows the text.
wait_gone() {
    for _ in $(seq "$TRIES"); do
        tmx capture-pane -p | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "screen still shows: $1"
}
# Waits until the columns from col of row r read text exactly.
wait_at() {
    local r=$1 col=$2 text=$3 line
    for _ in $(seq "$TRIES"); do
        line=$(row "$r")
        [ "${line:$col:${#text}}" = "$text" ] && return 0
        sleep 0.1
    done
    fail "row $r column $col: wanted '$text', have '${line:$col:${#text}}'"
}
# Waits until the terminal device of the pane has the size: the kernel has
# then sent the program its SIGWINCH, so a key sent from here on finds the
# resize noted.
wait_tty_size() {  # columns, rows
    local tty
    tty=$(tmx display-message -p '#{pane_tty}')
    for _ in $(seq "$TRIES"); do
        [ "$(stty -F "$tty" size 2>/dev/null)" = "$2 $1" ] && return 0
        sleep 0.1
    done
    fail "the terminal never became $1 x $2"
}
# Waits until a file exists.
wait_file() {
    for _ in $(seq "$TRIES"); do
        [ -e "$1" ] && return 0
        sleep 0.1
    done
    fail "never made: $1"
}

# Waits until the screen has stayed the same for a moment (at most 5 s).
settle() {
    local last now
    last=$(screen)
    for _ in $(seq 25); do
        sleep 0.2
        now=$(screen)
        [ "$now" = "$last" ] && return 0
        last=$now
    done
}

# press KEY CHECK...: sends one key once the screen has settled, then runs
# the check. A key that changed nothing within 3 s is sent once more (the
# loop flushes the keyboard after a command, and a key can land in that
# instant); when that one changes nothing either, the key is lost and the
# script fails, so a dropped key is never hidden twice.
press() {
    local k=$1 before
    shift
    settle
    before=$(screen)
    tmx send-keys "$k"
    (TRIES=30; "$@") >/dev/null && return 0
    if [ "$(screen)" = "$before" ]; then
        echo "note: '$k' had no effect, sent again"
        tmx send-keys "$k"
        (TRIES=30; "$@") >/dev/null && return 0
        [ "$(screen)" = "$before" ] && fail "'$k' had no effect when sent twice"
    fi
    "$@"
}
# Types a text into the field on the screen and settles.
type_text() {
    settle
    tmx send-keys -l -- "$1"
}

# Starts a plain shell in the terminal and runs the file manager in it with
# the drive map given, from the directory given; "EXIT=<code>" shows when it
# ends.
start_qenta() {  # drive map, directory, extra environment words, arguments (shell words)
    local map=$1 dir=$2 words=${3:-} arguments=${4:-}
    tmx new-session -d -x 80 -y 25 "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    tmx set-option -g status off
    wait_for 'READY$'
    tmx send-keys "clear; cd '$dir' && env QENTA_DRIVES='$map' $words '$QENTA_BIN' $arguments; echo EXIT=\$?" Enter
}
