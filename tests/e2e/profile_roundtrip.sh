#!/usr/bin/env bash
# /PROFILE on the real program file, without a terminal: a profile compiled
# into a copy changes that copy's block; the copy, run with an empty profile,
# hands its own block on to a second copy unchanged.
set -u
QENTA_BIN=${QENTA_BIN:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAIL: $1"; fail=1; else echo "ok: $1"; fi; }

block() {  # the 5124 bytes behind the marker's NUL
  local off
  off=$(grep -obUa 'THE_PRO_OPTIONS' "$1" | head -n1 | cut -d: -f1)
  tail -c +$((off + 17)) "$1" | head -c 5124
}

check "the marker occurs once in the program" \
  "[ \"\$(grep -c -obUa 'THE_PRO_OPTIONS' '$QENTA_BIN')\" = 1 ]"

cp "$QENTA_BIN" "$work/first"
cp "$QENTA_BIN" "$work/second"
cat > "$work/my.pro" <<'PRO'
; colours and options
FCOLORDEFAULT BLUE WHITE
DEFAULTSORT na
SHADOWBOXES y
PF2 "TQB" COMMAND TQB /
ALT-D dir /w
PRO
: > "$work/empty.pro"

out=$("$QENTA_BIN" /PROFILE "$work/my.pro" "$work/first" </dev/null 2>&1); rc=$?
check "first /PROFILE exits 0" "[ $rc = 0 ]"
check "it names the target and the profile" \
  "grep -qF 'I am profiling $work/first with $work/my.pro ... ' <<<\"\$out\""
block "$work/first" > "$work/first.block"
block "$QENTA_BIN" > "$work/orig.block"
check "the block is 5124 bytes" "[ \$(stat -c %s '$work/first.block') = 5124 ]"
check "the first copy's block changed" "! cmp -s '$work/first.block' '$work/orig.block'"
check "DEFAULTSORT upper-cased at 3332" \
  "[ \"\$(dd if='$work/first.block' bs=1 skip=3332 count=3 2>/dev/null | od -An -c | tr -d ' ')\" = 'NA\\0' ]"
check "the colour DEFAULT byte is 0x1F" \
  "[ \"\$(dd if='$work/first.block' bs=1 skip=21 count=1 2>/dev/null | od -An -tx1 | tr -d ' ')\" = 1f ]"
check "nothing outside the block changed" \
  "[ \"\$(cmp -l '$QENTA_BIN' '$work/first' | wc -l)\" -le 5124 ]"

out=$("$work/first" /PROFILE "$work/empty.pro" "$work/second" </dev/null 2>&1); rc=$?
check "second /PROFILE, run by the first copy, exits 0" "[ $rc = 0 ]"
block "$work/second" > "$work/second.block"
check "the second copy carries the first profile's values" \
  "cmp -s '$work/first.block' '$work/second.block'"

cp "$work/second" "$work/before"
out=$("$QENTA_BIN" /PROFILE "$work/none.pro" "$work/second" </dev/null 2>&1); rc=$?
check "a missing profile: exit 255" "[ $rc = 255 ]"
check "a missing profile: its message" "grep -qF 'Profile file $work/none.pro not found' <<<\"\$out\""
check "a missing profile changes nothing" "cmp -s '$work/before' '$work/second'"

printf 'no marker here\n' > "$work/text"
out=$("$QENTA_BIN" /PROFILE "$work/my.pro" "$work/text" </dev/null 2>&1); rc=$?
check "no marker: exit 255" "[ $rc = 255 ]"
check "no marker: both lines" \
  "grep -qF 'Marker not found translation process canceled' <<<\"\$out\" && grep -qF 'the marker is =>THE_PRO_OPTIONS' <<<\"\$out\""
check "no marker: the file is unchanged" "[ \"\$(cat '$work/text')\" = 'no marker here' ]"

out=$(cd "$work" && "$QENTA_BIN" /PROFILE "$work/my.pro" "$work/missing/target" </dev/null 2>&1); rc=$?
check "no target and no QENTA.EXE: exit 255" "[ $rc = 255 ]"
check "no target: its message" "grep -qF 'Program File QENTA.EXE not found' <<<\"\$out\""

cp "$QENTA_BIN" "$work/QENTA.EXE"
out=$(cd "$work" && "$QENTA_BIN" /PROFILE "$work/my.pro" "$work/missing/target" </dev/null 2>&1); rc=$?
check "an unopenable target falls back to QENTA.EXE" \
  "[ $rc = 0 ] && grep -qF 'I am profiling QENTA.exe with' <<<\"\$out\""
check "QENTA.EXE got the profile" "block '$work/QENTA.EXE' | cmp -s - '$work/first.block'"

# Lines that cannot apply are told with their numbers; the others apply.
printf 'LOGO N\nPF11 "x" MARK\nALT-1 ls\n' >"$work/bad.pro"
cp "$QENTA_BIN" "$work/third"
out=$("$QENTA_BIN" /PROFILE "$work/bad.pro" "$work/third" </dev/null 2>&1); rc=$?
check "a profile with bad lines still compiles, exit 0" "[ $rc = 0 ]"
check "each bad line is told with its number" \
  "grep -qF 'Line 2 of $work/bad.pro: PF11 names no function key' <<<\"\$out\" && grep -qF 'Line 3 of $work/bad.pro: ALT-1 names no Alt+letter key' <<<\"\$out\""
check "the good line applied" \
  "[ \"\$(block '$work/third' | dd bs=1 skip=3434 count=1 2>/dev/null)\" = N ]"

out=$("$QENTA_BIN" /PROFILE "$work/my.pro" </dev/null 2>&1); rc=$?
check "/PROFILE with one name: exit 1 and the message" \
  "[ $rc = 1 ] && grep -qF 'to /PROFILE you must specify a profile name, and an QENTA tempfile name!!' <<<\"\$out\""

exit $fail
