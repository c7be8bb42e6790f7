#!/usr/bin/env bash
# The help pages' key waits in a real terminal (tmux): one key turns one
# page, also a cursor or function key that the terminal sends as several
# bytes, and the help ends with exit code 0.
set -u
: "${TELVARIS_BIN:?}"
source "$(dirname "$0")/../e2e/lib/require_tmux.sh"
source "$(dirname "$0")/../e2e/lib/poll.sh"
work=$(mktemp -d /tmp/imager_terminal.XXXXXX)
sock="imager_terminal_$$"
export TMUX_TMPDIR="$work"  # the server's socket, not in /tmp
trap 'tmux -L "$sock" kill-server 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

screen() { tmux -L "$sock" capture-pane -p -S -200 -t imager; }
shows() { local s; s=$(screen) && [[ $s == *"$1"* ]]; }
# Waits until the screen shows a text.
wait_for() { poll shows "$1"; }
# Lines of page n that no other page has.
page_text=(
  ""
  "works for most of the standard diskette formats"
  "TELVARION usage:"
  "to build a diskette from a diskette image file:"
  "to test a source file:"
  "to test a diskette:"
  "Error messages may be"
  "Supported diskette formats are:"
)
# The screen shows page n, and not yet the next one. A key that turned two
# pages would end the help before the last key: the keys left over are
# shown at the end.
expect_pages() {  # n what
  wait_for "${page_text[$1]}" || fail "$2: page $1 not shown"
  local next=$(($1 + 1))
  [ "$next" -le 7 ] && screen | grep -qF -- "${page_text[$next]}" && fail "$2: page $next shown too"
  return 0
}

# After the help, every byte that reaches the terminal shows: echoed, and
# again by cat -v (a carriage return as ^M).
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -s imager \
  "TELVARIS_DRIVES= '$TELVARIS_BIN' '?'; echo \"exit=\$?\"; stty -icanon -icrnl; cat -v"
wait_for "Press a key to continue" || fail "no first key wait"
tmux -L "$sock" send-keys -t imager Up
expect_pages 1 "cursor key"
tmux -L "$sock" send-keys -t imager F5
expect_pages 2 "function key"
tmux -L "$sock" send-keys -t imager x
expect_pages 3 "letter key"
tmux -L "$sock" send-keys -t imager Escape
expect_pages 4 "escape key alone"
for n in 5 6 7; do
  tmux -L "$sock" send-keys -t imager Enter
  expect_pages "$n" "Enter"
done
wait_for "exit=0" || fail "help did not end with 0: $(screen | tail -3)"
# A mark typed now comes after any key the help left unread.
after_help() { screen | sed -n '/exit=0$/,$p' | sed 1d; }
mark_shown() { [ "$(after_help | tr -cd D)" = DD ]; }  # echoed, then written by cat
tmux -L "$sock" send-keys -t imager -l "END"
if poll mark_shown; then
  left=$(after_help | tr -d 'END \n')
  [ -z "$left" ] || fail "keys left over after the help: $left"
else
  fail "the mark typed after the help never showed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "one key turns one page"
