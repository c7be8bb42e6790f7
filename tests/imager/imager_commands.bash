# What the imager scripts share (sourced, not a test of its own): a
# temporary folder that is the working directory and is removed at the end,
# drives A and B mapped to emulated drives in it, and running an imager with
# its output, standard error and exit code kept for the checks below.
# The caller sets `name` first; `cleanup` may hold more to undo at the end.
set -u
: "${TELVARIS_BIN:?}" "${HYTVARIS_BIN:?}" "${EMUDRIVE_BIN:?}"
work=$(mktemp -d "/tmp/imager_${name:?}.XXXXXX")
cleanup=":"
trap 'eval "$cleanup"; rm -rf "$work"' EXIT
cd "$work" || exit 1
export TELVARIS_DRIVES="A=$work/a.drive;B=$work/b.drive" HYTVARIS_DRIVES="A=$work/a.drive;B=$work/b.drive"
export MTOOLS_SKIP_CHECK=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
E="$EMUDRIVE_BIN"
T="$TELVARIS_BIN"

# Runs with standard input from $input (default /dev/null); out, err, rc.
# The timeout only stops a run that hangs; no case depends on its length.
run() {
  timeout 20 "$@" <"${input:-/dev/null}" >out 2>err
  rc=$?
}
expect_rc() { [ "$rc" = "$1" ] || fail "$2: exit $rc, expected $1: $(tr -d '\r' <out | tail -3)"; }
expect_out() { grep -qF -- "$1" out || fail "$2: no \"$1\" in: $(tr -d '\r' <out | tail -4)"; }
expect_no() { grep -qF -- "$1" out && fail "$2: unexpected \"$1\""; }

# The script's verdict and exit code.
finish() {  # what-passed
  if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)"
    exit 1
  fi
  echo "$1"
}
