#!/usr/bin/env bash
# The ncursesw terminal backend in a real terminal (tmux, 80 x 25): the
# driver in test_screen draws a known screen and shows the keys it reads.
# Checks the code page 437 glyphs, the colours (and the monochrome set under
# NO_COLOR), the key codes with their shift states for Shift+Down, F1, Alt+x
# and Esc, a resize taken at once, and that the terminal is given
# back in its normal mode after an exit, a signal, a crash and the
# program's own fatal exit on too small a terminal.
set -euo pipefail

DRIVER="${BUILD_DIR:?}/tests/test_screen"
[ -x "$DRIVER" ] || { echo "no driver at $DRIVER"; exit 1; }

SOCKET="qenta_term_$$"
work=$(mktemp -d /tmp/qenta-term-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"

start_shell() {
    tmx new-session -d -x 80 -y 25 "env -u NO_COLOR LANG=C.UTF-8 TERM=tmux-256color PS1='READY$ ' bash --norc --noprofile"
    tmx set-option -g status off
    wait_for 'READY$'
}

run_driver() {
    tmx send-keys "clear; ulimit -c 0; $1 QENTA_TERMINAL_DRIVER=1 '$DRIVER' --gtest_filter=TerminalDriver.* --gtest_brief=1; echo EXIT=\$?" Enter
    wait_for "DRIVER READY"
}

# The waits for a key noted in the file, and a check on their number.
waits_noted() { stat -c %s "$work/keywait" 2>/dev/null || echo 0; }
waits_reach() { [ "$(waits_noted)" -ge "$1" ]; }
expect_waits() {
    poll waits_reach "$1" || fail "$1 waits for a key wanted, $(waits_noted) noted"
    [ "$(waits_noted)" = "$1" ] || fail "$1 waits for a key wanted, $(waits_noted) noted"
}

# --- colour run -----------------------------------------------------------
start_shell
tmx set-option -g default-terminal tmux-256color
run_driver "QENTA_KEYWAIT_FILE='$work/keywait'"

[[ "$(row 0)" == "╔"*"╗" ]] || fail "top frame: $(row 0)"
[[ "$(row 0)" == "╔══════"* ]] || fail "top edge: $(row 0)"
[[ "$(row 1)" == "║ DRIVER READY"*"║" ]] || fail "frame sides: $(row 1)"
[[ "$(row 2)" == "║ ↑ ↓ √"* ]] || fail "arrows and mark: $(row 2)"
[[ "$(row 3)" == "╚"*"╝" ]] || fail "bottom frame: $(row 3)"
[[ "$(row 5)" == "░░░░░░░░░░" ]] || fail "shade fill: $(row 5)"
[[ "$(row 7)" == "COLOUR 1" ]] || fail "colour flag: $(row 7)"

colours=$(tmx capture-pane -p -e)
# 0x1F: bright white on blue; 0xCE: yellow on bright red (bit 7 is the
# bright background on a 16-colour terminal).
grep -q $'\e\\[97m\e\\[44m' <<<"$colours" || grep -q $'\e\\[97;44m' <<<"$colours" \
    || fail "frame attribute 0x1F not bright white on blue"
grep -q $'101m' <<<"$colours" || fail "bit 7 did not give a bright background"

tmx send-keys S-Down
wait_for "K00 50E0 0002"
tmx send-keys F1
wait_for "K01 3B00 0000"
tmx send-keys M-x
wait_for "K02 2D00 0008"
tmx send-keys Up
wait_for "K03 48E0 0000 80x25"
tmx resize-window -x 100 -y 30
wait_tty_size 100 30
tmx send-keys q
wait_for "K04 1071 0000 100x30"
# One wait before each of the five keys, one after the last, and one after
# the resize: it came as a record of its own while the driver waited, so the
# read took it at once and then waited again.
expect_waits 7
# The new set-up cleared the screen before the key was shown.
tmx capture-pane -p | grep -qF "K00" && fail "the screen was not set up again after the resize"
tmx resize-window -x 80 -y 25
wait_tty_size 80 25
# Esc [ and a run of digits longer than the input buffer is no key; the
# reader gives up on it instead of waiting for its end for ever.
tmx send-keys -l $'\e['"$(printf '1%.0s' $(seq 300))"
tmx send-keys z
wait_for "2C7A 0000 80x25"
tmx send-keys Escape
wait_for "EXIT=0"

# The terminal is back: main screen, cursor visible, cooked tty modes.
state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || fail "terminal not restored (alternate, cursor): $state"
tmx send-keys "clear; stty -a | tr ' ' '\\n' | grep -xE 'icanon|echo|-icanon|-echo' | tr '\\n' ' '; echo STTY" Enter
wait_for "STTY"
modes=$(tmx capture-pane -p | grep -F "STTY" | tail -1)
[[ "$modes" == *"icanon echo"* && "$modes" != *"-icanon"* && "$modes" != *"-echo "* ]] \
    || fail "tty modes not restored: $modes"

# --- the key table on what tmux sends: each key with its OS/2 code and shift
# state ----------------------------------------------------------------------
keys=(
    "F10 4400 0000" "S-F1 5400 0002" "S-F10 5D00 0002" "C-F1 5E00 0004" "C-F10 6700 0004"
    "M-F1 6800 0008" "M-F10 7100 0008" "Home 47E0 0000" "End 4FE0 0000" "PPage 49E0 0000"
    "NPage 51E0 0000" "IC 52E0 0000" "DC 53E0 0000" "C-Home 77E0 0004" "C-End 75E0 0004"
    "C-PPage 84E0 0004" "C-NPage 76E0 0004" "C-Left 73E0 0004" "M-Up 9800 0008" "BTab 0F00 0002"
    "BSpace 0E08 0000" "Enter 1C0D 0000" "Tab 0F09 0000" "M-a 1E00 0008" "M-Z 2C00 0008"
    "M-1 7800 0008" "M-0 8100 0008" "C-r 1312 0004" "7 0837 0000"
)
run_driver ""
n=0
for entry in "${keys[@]}"; do
    read -r key code state <<<"$entry"
    tmx send-keys "$key"
    wait_for "$(printf 'K%02d %s %s' "$n" "$code" "$state")"
    n=$((n + 1))
done
tmx send-keys Escape
wait_for "EXIT=0"

# --- SIGTERM while the full screen is up --------------------------------------
run_driver ""
shell_pid=$(tmx display-message -p '#{pane_pid}')
driver_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$driver_pid" ] || fail "driver process not found"
kill -TERM "$driver_pid"
wait_for "EXIT=143"
state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || fail "terminal not restored after SIGTERM: $state"

# --- a crash while the full screen is up -----------------------------------
run_driver ""
shell_pid=$(tmx display-message -p '#{pane_pid}')
driver_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$driver_pid" ] || fail "driver process not found"
kill -SEGV "$driver_pid"
wait_for "EXIT=139"
state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
[ "$state" = "0 1" ] || fail "terminal not restored after SIGSEGV: $state"

# --- xterm: Alt sends Esc while the full screen is up, and the user's mode
# comes back at the end ------------------------------------------------------
OUTPUT="$work/output"
tmx pipe-pane -o "cat > '$OUTPUT'"
run_driver "TERM=xterm-256color"
tmx send-keys Escape
wait_for "EXIT=0"
tmx pipe-pane
grep -qF $'\e[?1036s\e[?1036h' "$OUTPUT" || fail "xterm's Meta-sends-Esc mode was not set"
grep -qF $'\e[?1036r' "$OUTPUT" || fail "xterm's Meta-sends-Esc mode was not put back"
: > "$OUTPUT"
tmx pipe-pane -o "cat > '$OUTPUT'"
run_driver ""
tmx send-keys Escape
wait_for "EXIT=0"
tmx pipe-pane
grep -qF $'\e[?1036' "$OUTPUT" && fail "mode 1036 sent to a terminal that is not an xterm"

# --- monochrome under NO_COLOR ---------------------------------------------
run_driver "NO_COLOR=1"
wait_for "COLOUR 0"
mono=$(tmx capture-pane -p -e | head -8)
if grep -qE $'\e\\[([0-9;]*;)?(3[0-7]|4[0-7]|9[0-7]|10[0-7])(;[0-9;]*)?m' <<<"$mono"; then
    fail "colours used under NO_COLOR: $(cat -v <<<"$mono" | head -3)"
fi
grep -qE $'\e\\[([0-9;]*;)?7m' <<<"$mono" || fail "mono set has no inverse cells"
tmx send-keys Escape
wait_for "EXIT=0"

# --- too small a terminal: the program's fatal exit gives the terminal back ---
if [ -n "${QENTA_BIN:-}" ] && [ -x "$QENTA_BIN" ]; then
    tmx resize-window -x 79 -y 25
    wait_tty_size 79 25
    tmx send-keys "clear; QENTA_DRIVES='C=/tmp' '$QENTA_BIN'; echo EXIT=\$?" Enter
    wait_for "EXIT=1"
    screen=$(tmx capture-pane -p)
    grep -qF "QENTA requires a minimum of an" <<<"$screen" || fail "no minimum-size message"
    grep -qF "80 column by 25 row display." <<<"$screen" || fail "no second line of the message"
    state=$(tmx display-message -p '#{alternate_on} #{cursor_flag}')
    [ "$state" = "0 1" ] || fail "terminal not restored after the fatal exit: $state"
    tmx resize-window -x 80 -y 25
    echo "fatal exit on a 79-column terminal: checked"
fi

echo "terminal backend: all checks passed"
