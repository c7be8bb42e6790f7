#!/usr/bin/env bash
# The per-user profile with the installed program, in a real terminal under
# tmux: HOME at a home of the script's own whose ~/.config/qenta/qenta.pro
# sets a function-key slot (a lower-case command) and an option; both take
# effect and the program file's bytes stay as they were. A profile with lines
# that cannot apply, and one that cannot be read, are told before the screen
# is taken, and the program starts with what applied. Each key goes once the
# program waits for one, and each step waits for the text it should bring.
set -euo pipefail
export LC_ALL=C.UTF-8

BUILD_DIR=${BUILD_DIR:?}
SOCKET="qenta_user_profile_$$"
work=$(mktemp -d /tmp/qenta-user-profile-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

prefix=$work/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
qenta=$prefix/bin/qenta
before=$(sha256sum <"$qenta")

home=$work/home
mkdir -p "$home/.config/qenta" "$work/c/SUB"
echo top >"$work/c/TOP.TXT"
echo deep >"$work/c/SUB/DEEP.TXT"
profile=$home/.config/qenta/qenta.pro

# One shell in the terminal for every run, with HOME at the home and no
# configuration directory of its own; each run ends by printing its mark.
tmx new-session -d -x 80 -y 25 \
    "env -u NO_COLOR -u XDG_CONFIG_HOME HOME='$home' LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
tmx set-option -g status off
wait_for 'READY$'
runs=0
run() {  # [command prefix]: the installed program on drive C: of the tree
    runs=$((runs + 1))
    new_keywait
    tmx send-keys "clear; cd '$work/c' && QENTA_DRIVES='C=$work/c' $KEYWAIT_WORD $* '$qenta'; echo RUN$runs=\$?" Enter
}
# As wait_for, on the screen's lines joined where the terminal wrapped them.
shows_joined() { local s; s=$(tmx capture-pane -p -J) && [[ $s == *"$1"* ]]; }
wait_joined() { poll shows_joined "$1" || fail "screen never showed: $1"; }
leave() { press q wait_for "RUN$runs=0"; }

# --- a slot and an option ------------------------------------------------------
cat >"$profile" <<'PRO'
; only the directory named, and F2 says hello
STARTUP D
PF2 "Hello" COMMAND echo hello from the profile /O
PRO
run
wait_for "Files= 1"                  # STARTUP D: TOP.TXT without SUB's file
wait_for "F2= Hello"
press F2 wait_for "hello from the profile"    # the command kept its case
wait_for "Press any key to continue..."
press x wait_for "F2= Hello"
leave
[ "$(sha256sum <"$qenta")" = "$before" ] || fail "the program file changed"

# --- lines that cannot apply: told, then the rest is in force ------------------
cat >"$profile" <<'PRO'
PF12 "x" MARK
FCOLORMENU red white
STARTUP D
PRO
run
wait_joined "Line 1 of $profile: PF12 names no function key"
wait_joined "Line 2 of $profile: \"red white\" is no background and foreground colour name"
wait_for "Press Enter to go on with the settings that applied."
tmx send-keys Enter                  # a line the terminal keeps until it is read
wait_for "Files= 1"
leave

# --- a profile that cannot be read: told, and the program file's settings ------
chmod 000 "$profile"
as_user=""
if [ "$(id -u)" -eq 0 ]; then
    # Root reads every file: the run drops to nobody, for whom the tree and
    # the program are opened.
    command -v setpriv >/dev/null || fail "setpriv is missing (util-linux)"
    as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
    chmod 755 "$work" "$home" "$home/.config" "$home/.config/qenta"
    chmod -R a+rX "$work/c" "$prefix"
fi
run "$as_user"
wait_joined "Profile file $profile cannot be read, its settings are not applied"
wait_for "Press Enter to go on with the settings that applied."
tmx send-keys Enter
wait_for "Files= 2"                  # STARTUP T of the program file: the subtree too
wait_for "F2= TQB"
leave
[ "$(sha256sum <"$qenta")" = "$before" ] || fail "the program file changed"

echo "PASS"
