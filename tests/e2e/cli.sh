#!/usr/bin/env bash
# The command-line forms that end the program before the screen is taken,
# run as a user would and with no terminal at all: the usage text, bad
# options each with its line, and /PROFILE with the wrong number of names.
set -u
source "$(dirname "$0")/lib/require_tmux.sh"
source "$(dirname "$0")/lib/poll.sh"
QENTA_BIN=$(realpath "${QENTA_BIN:?}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }

cat > "$work/usage" <<'TXT'

Usage:    QENTA [[path] [@listname] [option]]
          QENTA /profile profile_name

path:     Any filename like  C: D:\subdir file*.exe 
listname: preceded with '@' this uses the filename as a list of files
option:   /D /T /Sxyxy..
          /D - don't use subtree search
          /T - check subtrees
          /S - sort, x is field to sort, y is direction
              x = F-filename, E-extension, P-path, S-size, D-date, A-Archive
              y = A-Ascending, D-Descending
options may be upper or lower case
more than one listname, pathname, or /D/T option may be specified
example: QENTA @list1 /d c: /t e: /SFA
reads list1, files in C: root, all files in E:, sorts by name ascending.
TXT

# The usage text: its first line, then the sixteen fixed ones.
usage_ok() {  # file, number of lines before the usage
  local skip=$1 file=$2
  [ "$(wc -l <"$file")" = $((17 + skip)) ] &&
    sed -n "$((skip + 1))p" "$file" | grep -q '^QENTA 0\.06  ..*' &&
    tail -n 16 "$file" | cmp -s - "$work/usage"
}

"$QENTA_BIN" '?' </dev/null >"$work/out" 2>"$work/err"; rc=$?
check "? exits 0" "[ $rc = 0 ]"
check "? prints the 17 lines of the usage" "usage_ok 0 '$work/out'"
check "? writes nothing else" "[ ! -s '$work/err' ]"

# Not even a controlling terminal: a new session without one.
setsid "$QENTA_BIN" '?' </dev/null >"$work/out2" 2>&1; rc=$?
check "? without a controlling terminal exits 0" "[ $rc = 0 ]"
check "and prints the same text" "cmp -s '$work/out' '$work/out2'"

"$QENTA_BIN" /X </dev/null >"$work/out" 2>&1; rc=$?
check "/X exits 1" "[ $rc = 1 ]"
check "/X prints its line before the usage" \
  "[ \"\$(head -n1 '$work/out')\" = 'Invalid option /X' ] && usage_ok 1 '$work/out'"

"$QENTA_BIN" /x c: /q '?' /zz </dev/null >"$work/out" 2>&1; rc=$?
check "several bad options exit 1" "[ $rc = 1 ]"
check "each bad option gets its line, upper-cased, in order" \
  "[ \"\$(head -n3 '$work/out')\" = \$'Invalid option /X\nInvalid option /Q\nInvalid option /ZZ' ] && usage_ok 3 '$work/out'"

"$QENTA_BIN" /PROFILE my.pro </dev/null >"$work/out" 2>&1; rc=$?
check "/PROFILE with one name exits 1" "[ $rc = 1 ]"
check "/PROFILE with one name prints its message and the usage" \
  "[ \"\$(head -n1 '$work/out')\" = 'to /PROFILE you must specify a profile name, and an QENTA tempfile name!!' ] && usage_ok 1 '$work/out'"

"$QENTA_BIN" /profile a b c </dev/null >"$work/out" 2>&1; rc=$?
check "/PROFILE with three names exits 1 with the message" \
  "[ $rc = 1 ] && head -n1 '$work/out' | grep -q '^to /PROFILE you must'"

# With a good command line but no terminal the screen set-up refuses.
setsid "$QENTA_BIN" /D </dev/null >"$work/out" 2>&1; rc=$?
check "a start without a terminal exits 1 with the size message" \
  "[ $rc = 1 ] && grep -q '80 column by 25 row display' '$work/out'"

# A drive map that cannot be read is refused before anything is loaded: the
# root file system is never searched in place of the tree the user named.
QENTA_DRIVES='C=/tmp;junk' "$QENTA_BIN" </dev/null >"$work/out" 2>&1; rc=$?
check "a map with a piece that is no pair exits 10" "[ $rc = 10 ]"
check "and names the piece" \
  "grep -qxF 'QENTA_DRIVES: \"junk\" is not a LETTER=DIRECTORY pair' '$work/out'"

# In a real terminal, on a private tmux server: runs one start-up in the
# directory with the drive map and waits until the screen shows the text (its
# capture stays in $work/screen); end_run waits until the program waits for a
# key (it notes each wait in $work/keywait), sends the key and waits for the
# exit code in $work/rc. A wait that gives up leaves the check to fail.
export TMUX_TMPDIR="$work"  # the servers' sockets, not in /tmp
screen_shows() {
  tmux -L "$sock" capture-pane -p >"$work/screen" 2>/dev/null && grep -qF -- "$1" "$work/screen"
}
start_run() {  # directory, drive map, arguments, text
  sock=cli$$_$RANDOM
  rm -f "$work/rc" "$work/keywait"
  tmux -L "$sock" new-session -d -x 80 -y 25 \
    "cd '$1' && QENTA_DRIVES='$2' QENTA_KEYWAIT_FILE='$work/keywait' '$QENTA_BIN' $3; echo rc=\$? > '$work/rc'; sleep 30"
  poll screen_shows "$4" || true
}
end_run() {  # key
  poll test -s "$work/keywait" || true
  tmux -L "$sock" send-keys "$1"
  poll test -s "$work/rc" || true
  tmux -L "$sock" kill-server 2>/dev/null
}

# A start-up that finds nothing says so, and Esc there ends the program with
# -1 (255 to the shell).
mkdir -p "$work/c/EMPTY"
start_run "$work/c/EMPTY" "C=$work/c" "'c:\\empty\\*.xyz'" 'No files!!'
check "nothing found at start-up shows the Esc message" \
  "sed -n 2p '$work/screen' | grep -qF 'No files!! press <ESC> to quit varodel, any other key to continue.'"
check "the message names the searched path" "sed -n 3p '$work/screen' | grep -qF 'C:\\EMPTY\\*.XYZ'"
end_run Escape
check "Esc there exits with 255" "grep -qx 'rc=255' '$work/rc'"

# A relative directory in the map is taken from the working directory.
mkdir -p "$work/rel"
: >"$work/rel/ONLYHERE.TXT"
start_run "$work" "C=rel" "" "Files="
check "C=rel lists the directory rel below the working directory" \
  "grep -qF 'ONLYHERE TXT' '$work/screen'"
end_run q
check "and Q ends it with 0" "grep -qx 'rc=0' '$work/rc'"

exit $fail
