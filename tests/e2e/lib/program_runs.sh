# Helpers for scripts that start the file manager afresh for each scene: a
# tmux server of its own for every run (a new session on the socket of a
# server that is still going down fails with "server exited unexpectedly"),
# the way out, a button's variant, and checks on files. The sourcing script
# sets SOCKET_BASE and work, and sources tmux_session.sh first.
runs=0
SOCKET="${SOCKET_BASE}_0"

# Kills every run's server; the script's exit trap calls it.
kill_run_servers() {
    for n in $(seq 0 "$runs"); do tmux -L "${SOCKET_BASE}_$n" kill-server 2>/dev/null || true; done
}

# Unmounts the directories a script mounted (its exit trap calls it); the
# shells of the servers may still be leaving them.
unmount_all() {
    for m in "$@"; do
        WAIT_SECONDS=3 poll umount "$m" 2>/dev/null || umount -l "$m" 2>/dev/null || true
    done
}

# The program on one drive map and directory, with the list of its
# arguments; the profile copy when PROG is set, a terminal RUN_COLUMNS wide
# when that is set.
run_qenta() {  # map, directory, arguments...
    local map=$1 dir=$2
    shift 2
    tmx kill-server 2>/dev/null || true
    runs=$((runs + 1))
    SOCKET="${SOCKET_BASE}_$runs"
    tmx new-session -d -x "${RUN_COLUMNS:-80}" -y 25 "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    tmx set-option -g status off
    wait_for 'READY$'
    new_keywait
    tmx send-keys "clear; cd '$dir' && env QENTA_DRIVES='$map' $KEYWAIT_WORD '${PROG:-$QENTA_BIN}' $*; echo EXIT=\$?" Enter
}
quit_qenta() { press q wait_for "EXIT=0"; }
# Runs a button's variant on the marked files: button letter, variant letter.
button() {
    press "$1" wait_for "║Quit"
    press "$2" wait_for "(enter finishes)"
    press Enter wait_gone "(enter finishes)"
}
content() { cat "$1" 2>/dev/null || echo "<missing>"; }
expect_eq() { [ "$1" = "$2" ] || fail "$3: wanted '$2', have '$1'"; }
