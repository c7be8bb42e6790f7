#!/usr/bin/env bash
# Bytes the real program sends to its terminal for one step of the cursor:
# qenta runs in a pseudo-terminal of tmux (80 x 25) on a list of 5,000 files
# of one directory sorted by name, gets 100 Downs one at a time (each sent
# once the program waits for a key, so every step is drawn on its own), and
# tmux's pipe-pane counts what the program wrote meanwhile. The first 16
# steps move inside the window, the other 84 scroll it. Prints the bytes per
# step for each terminal type given (default xterm-256color and screen,
# tmux's default).
# Usage: bench/cursor_steps.sh [build-dir] [TERM ...]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
shift || true
terms=("$@")
[ ${#terms[@]} -gt 0 ] || terms=(xterm-256color screen)
qenta=$(realpath "$build/qenta" 2>/dev/null || echo "$build/qenta")
[ -x "$qenta" ] || { echo "build $qenta first" >&2; exit 2; }
command -v tmux >/dev/null || { echo "tmux is needed" >&2; exit 2; }

FILES=5000
STEPS=100
work=$(mktemp -d /tmp/cursor_steps.XXXXXX)
export TMUX_TMPDIR=$work
SOCKET=cursor_steps_$$
tmx() { tmux -L "$SOCKET" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -rf "$work"' EXIT
source "$here/tests/e2e/lib/poll.sh"

mkdir -p "$work/c/LIST"
for i in $(seq -w 1 "$FILES"); do : >"$work/c/LIST/F$i.TXT"; done

waits() { local noted=""; IFS= read -r noted <"$work/keywait" || true; echo "${#noted}"; }
waits_beyond() { [ "$(waits)" -gt "$1" ]; }
shows() { [[ "$(tmx capture-pane -p)" == *"$1"* ]]; }

for term in "${terms[@]}"; do
  tmx kill-server 2>/dev/null || true
  : >"$work/keywait"
  rm -f "$work/bytes"
  tmx new-session -d -x 80 -y 25 \
    "cd '$work/c/LIST' && env -u NO_COLOR LANG=C.UTF-8 TERM=$term QENTA_DRIVES='C=$work/c' \
     QENTA_KEYWAIT_FILE='$work/keywait' '$qenta' 'C:\\LIST\\*.TXT' /SNA; sleep 600"
  tmx set-option -g status off
  poll shows "Files= $FILES" || { echo "the list never came up:" >&2; tmx capture-pane -p >&2; exit 1; }
  poll waits_beyond 0 || { echo "the program never waited for a key" >&2; exit 1; }
  tmx pipe-pane -o "wc -c >'$work/bytes'"
  for ((step = 1; step <= STEPS; step++)); do
    before=$(waits)
    tmx send-keys Down
    poll waits_beyond "$before" || { echo "step $step was never drawn" >&2; exit 1; }
  done
  poll shows "Line= $((STEPS + 1)) " || { echo "the cursor is not on line $((STEPS + 1))" >&2; exit 1; }
  tmx pipe-pane
  poll test -s "$work/bytes" || { echo "pipe-pane counted nothing" >&2; exit 1; }
  bytes=$(tr -dc 0-9 <"$work/bytes")
  awk -v t="$term" -v b="$bytes" -v s="$STEPS" 'BEGIN { printf "%-16s %6d bytes for %d steps: %.1f bytes a step\n", t, b, s, b / s }'
done
