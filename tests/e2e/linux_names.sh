#!/usr/bin/env bash
# Linux names and paths as a Linux user sees and types them, in a real
# terminal under tmux: long names of one directory told apart at 80 and 120
# columns, dot files listed by a dot pattern, a copy typed to a Linux path
# two levels deep that does not exist yet, RENAME to a lower-case UTF-8 name,
# and a symbolic link moved to a tmpfs drive.
set -euo pipefail
export LC_ALL=C.UTF-8  # character (not byte) offsets in the captured rows

QENTA_BIN=$(realpath "${QENTA_BIN:?}")
SOCKET_BASE="qenta_names_$$"
work=$(mktemp -d /tmp/qenta-names-XXXXXX)
source "$(dirname "$0")/lib/tmux_session.sh"
source "$(dirname "$0")/lib/program_runs.sh"
mounts=()
cleanup_names() {
    kill_run_servers
    unmount_all "${mounts[@]}"
    rm -rf "$work"
}
trap cleanup_names EXIT

mark_all() { press F4 wait_for "Mark all"; press m wait_gone "Mark all"; }

c=$work/c d=$work/d e=$work/e
mkdir -p "$c/doc" "$c/home/.config" "$c/data" "$c/links" "$c/tgtdir" "$d" "$e"

# --- long names of one directory, sorted by their real names ----------------
for name in abcdefghijk.txt abcdefghXjk.txt "abcdefgh jk.txt" changelog.Debian.gz \
    changelog.Debian.amd64.gz copyright; do
    printf 'x' >"$c/doc/$name"
done
run_qenta "C=$c" "$c" "'C:\doc'" /SNA
wait_for "Files= 6"
# The parent entry first, under the cursor; the long names cut in their
# middle where they differ, each line its own.
wait_at 5 1 "..            C:\\doc\\"
wait_at 6 1 "abcde~ jk.txt C:\\doc\\"
wait_at 7 1 "abcde~Xjk.txt C:\\doc\\"
wait_at 8 1 "abcde~ijk.txt C:\\doc\\"
wait_at 9 1 "change~ian.gz C:\\doc\\"
wait_at 10 1 "change~d64.gz C:\\doc\\"
wait_at 11 1 "copyright     C:\\doc\\"
# The cursor line shows its name whole over the path; the line it left is
# cut again.
press Down wait_at 6 1 "abcdefgh jk.txt C:\\doc\\"
press Down wait_at 7 1 "abcdefghXjk.txt C:\\doc\\"
wait_at 6 1 "abcde~ jk.txt C:\\doc\\"
quit_qenta

# At 120 columns the name column has 27 cells: every name shows whole.
RUN_COLUMNS=120 run_qenta "C=$c" "$c" "'C:\doc'" /SNA
wait_for "Files= 6"
wait_at 7 1 "abcdefghXjk.txt$(printf '%12s' '')C:\\doc\\"
wait_at 10 1 "changelog.Debian.amd64.gz  C:\\doc\\"
wait_at 4 28 "Fullpath"
quit_qenta

# --- dot files only by a dot pattern -------------------------------------------
printf 'b' >"$c/home/.bashrc"
printf 'p' >"$c/home/.profile"
printf 'n' >"$c/home/notes.txt"
printf 's' >"$c/home/.config/settings"
run_qenta "C=$c" "$c" "'$c/home/.*'"
wait_for "Files= 2"
wait_for ".bashrc"
wait_for ".profile"
no_notes=$(tmx capture-pane -p | grep -c "notes" || true)
[ "$no_notes" = 0 ] || fail "notes.txt listed by .*"
quit_qenta
run_qenta "C=$c" "$c" "'$c/home'"
wait_for "Files= 1"
wait_for "notes    txt"
quit_qenta

# --- a copy typed to a Linux path two levels deep that is not there yet --------
printf 'one' >"$c/data/ONE.TXT"
printf 'two' >"$c/data/TWO.TXT"
run_qenta "C=$c;D=$d" "$c" "'C:\data'"
wait_for "Files= 2"
mark_all
button c n
wait_for "Enter drive or path (c:\\os2) for copying to."
type_text "$d/Backup/Photos"
press Enter wait_for "Path for D:\\Backup\\Photos\\ does not exist.  Create y/n/g?"
press y wait_for "Total Files"
press Space wait_gone "Total Files"
quit_qenta
expect_eq "$(content "$d/Backup/Photos/ONE.TXT")" one "ONE.TXT copied"
expect_eq "$(content "$d/Backup/Photos/TWO.TXT")" two "TWO.TXT copied"
[ -z "$(find "$c" -name Backup)" ] || fail "the Linux path was made below the current directory"

# --- RENAME to a lower-case UTF-8 name -----------------------------------------
run_qenta "C=$c" "$c" "'C:\data\ONE.TXT'"
wait_for "Files= 1"
press Space wait_for "M= 1 "
button r n
wait_for "rename filename?"
type_text "überblick-2026.md"
press Enter wait_for "überblick-2026.md"
quit_qenta
expect_eq "$(content "$c/data/überblick-2026.md")" one "the renamed file, in the case typed"
[ -e "$c/data/ONE.TXT" ] && fail "ONE.TXT is still there"

# --- a link moved to a tmpfs drive stays a link -----------------------------------
if mount -t tmpfs -o size=1m tmpfs "$e" 2>/dev/null; then
    mounts+=("$e")
    printf 'the data' >"$c/tgtdir/real.txt"
    ln -s ../tgtdir/real.txt "$c/links/l2.txt"
    ln -s nowhere.txt "$c/links/gone.txt"
    run_qenta "C=$c;E=$e" "$c" "'C:\links'"
    wait_for "Files= 2"
    mark_all
    button m n
    wait_for "Move marked files to?"
    type_text 'E:\'
    press Enter wait_for "Total Files"
    press Space wait_gone "Total Files"
    quit_qenta
    [ -L "$e/l2.txt" ] || fail "the moved link is no link: $(ls -l "$e")"
    expect_eq "$(readlink "$e/l2.txt")" "../tgtdir/real.txt" "the link's contents"
    expect_eq "$(readlink "$e/gone.txt")" "nowhere.txt" "the dangling link's contents"
    [ -e "$c/links/l2.txt" ] || [ -L "$c/links/l2.txt" ] && fail "the source link is still there"
    expect_eq "$(content "$c/tgtdir/real.txt")" "the data" "the file the link names"
else
    echo "note: no tmpfs can be mounted here; the link move is not run"
fi
echo "linux names: ok"
