#!/usr/bin/env bash
# The programs as cmake --install leaves them under a prefix of the test's
# own: exactly the programs, their manual pages, the profiles and the README;
# --help and --version of each installed program without a terminal; each
# page rendered by man without a warning; and each page naming every option
# the program's own usage names, every environment variable its source reads
# and every exit status it has.
set -u
BUILD_DIR=$(realpath "${BUILD_DIR:?}")
SOURCE_DIR=$(realpath "${SOURCE_DIR:?}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME=$work/config  # no per-user profile of the machine's user
fail=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fail=1; fi; }
command -v man >/dev/null || { echo "FAIL: man is missing (scripts/deps.sh installs man-db)"; exit 1; }
command -v col >/dev/null || { echo "FAIL: col is missing (scripts/deps.sh installs bsdextrautils)"; exit 1; }

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$SOURCE_DIR/CMakeLists.txt")
check "CMakeLists.txt sets one version" "[ -n '$version' ]"

prefix=$work/prefix
cmake --install "$BUILD_DIR" --prefix "$prefix" >"$work/install.log" 2>&1
check "cmake --install into the prefix succeeds" "[ $? = 0 ]"
(cd "$prefix" && find . -type f | sort) >"$work/files"
(cd "$SOURCE_DIR/profiles" && find . -type f | sed 's|^\./|./share/qenta/profiles/|') >"$work/profiles"
sort >"$work/want" <<LIST
./bin/hytvaris
./bin/qenta
./bin/telvaris
./share/doc/qenta/README
./share/man/man1/hytvaris.1
./share/man/man1/qenta.1
./share/man/man1/telvaris.1
$(cat "$work/profiles")
LIST
check "the prefix holds exactly the programs, pages, profiles and README" \
  "diff '$work/want' '$work/files'"
check "the programs are executable" \
  "[ -x '$prefix/bin/qenta' ] && [ -x '$prefix/bin/telvaris' ] && [ -x '$prefix/bin/hytvaris' ]"
check "the README is the repository's" "cmp -s '$SOURCE_DIR/README.md' '$prefix/share/doc/qenta/README'"

# --- --help and --version, with no terminal and no controlling one ----------------
run() {  # program, arguments...: stdout in $work/out, stderr in $work/err, code in rc
  setsid "$@" </dev/null >"$work/out" 2>"$work/err"
  rc=$?
}
for p in qenta telvaris hytvaris; do
  bin=$prefix/bin/$p
  run "$bin" --version
  check "$p --version exits 0" "[ $rc = 0 ]"
  check "$p --version names the program and the version first" \
    "[ \"\$(head -n1 '$work/out')\" = '$p $version' ]"
  check "$p --version writes nothing on standard error" "[ ! -s '$work/err' ]"

  run "$bin" --help
  check "$p --help exits 0" "[ $rc = 0 ]"
  cp "$work/out" "$work/help_$p"
  check "$p --help writes nothing on standard error" "[ ! -s '$work/err' ]"
  run "$bin" '?'
  cp "$work/out" "$work/question_$p"

  run "$bin" --frobnicate
  check "$p --frobnicate is an invalid option, exit 1" \
    "[ $rc = 1 ] && grep -qF 'Invalid option --frobnicate' '$work/out'"
done
check "qenta --help prints the text of ?" "cmp -s '$work/help_qenta' '$work/question_qenta'"
check "qenta --help is the 17 lines of the usage" \
  "[ \$(wc -l <'$work/help_qenta') = 17 ] && grep -q '^Usage:    QENTA' '$work/help_qenta'"
# The imagers' ? waits for a key before each help page; --help does not, and
# the rest of its text is the same.
for p in telvaris hytvaris; do
  check "$p --help prints the text of ? without the key waits" \
    "diff <(tr -d '\r' <'$work/question_$p' | grep -v 'Press a key to continue' | grep -v '^ *$') \
          <(tr -d '\r' <'$work/help_$p' | grep -v '^ *$')"
done
truncate -s 1474560 "$work/a.img"
TELVARIS_DRIVES="A=$work/a.img" run "$prefix/bin/telvaris" A: "$work/packed.img" --frobnicate
check "an invalid option among a pack's arguments ends with 1 before anything is packed" \
  "[ $rc = 1 ] && [ ! -e '$work/packed.img' ]"
TELVARIS_DRIVES="A=$work/a.img" run "$prefix/bin/telvaris" A: "$work/packed.img" --version
check "--version among a pack's arguments answers and packs nothing" \
  "[ $rc = 0 ] && [ ! -e '$work/packed.img' ] && [ \"\$(cat '$work/out')\" = 'telvaris $version' ]"
check "--help and a path: the help, nothing loaded" \
  "setsid '$prefix/bin/qenta' /tmp --help </dev/null >'$work/out' 2>&1 && cmp -s '$work/out' '$work/help_qenta'"

# --- the manual pages -----------------------------------------------------------------
# Rendered as a user reads them; the text of one section at a time.
render() { MANWIDTH=100 LC_ALL=C.UTF-8 man -l "$prefix/share/man/man1/$1.1" 2>/dev/null | col -b; }
section() {  # page, heading
  render "$1" | awk -v h="$2" '/^[A-Z][A-Z ]*$/ { on = ($0 == h); next } on'
}
# Whether the section has an item whose tag begins with the text.
has_item() {  # page, heading, text
  section "$1" "$2" | awk -v t="$3" 'substr($0, 1, 7 + length(t)) == "       " t { found = 1 } END { exit !found }'
}
for p in qenta telvaris hytvaris; do
  MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$prefix/share/man/man1/$p.1" >"$work/page" 2>"$work/warnings"
  check "man --warnings -l renders $p.1 without a warning" "[ ! -s '$work/warnings' ] && [ -s '$work/page' ]"
  for h in NAME SYNOPSIS DESCRIPTION OPTIONS KEYS ENVIRONMENT FILES 'EXIT STATUS' EXAMPLES 'SEE ALSO'; do
    check "$p.1 has the section $h" "render $p | grep -qx '$h'"
  done
  check "$p.1 carries the version" "render $p | tail -n1 | grep -qF 'qenta $version'"
done

# Every option: those the usage text names, the forms the programs take
# beside them, and the long options.
grep -o '/[A-Za-z]\+' "$work/help_qenta" | tr 'a-z' 'A-Z' | sed 's|^/S.*|/S|' | sort -u >"$work/qenta_options"
check "the usage names the options" "[ \"\$(tr '\n' ' ' <'$work/qenta_options')\" = '/D /PROFILE /S /T ' ]"
for o in $(cat "$work/qenta_options") '?' --help --version; do
  check "qenta.1 OPTIONS has an item for $o" "has_item qenta OPTIONS '$o'"
done
for p in telvaris hytvaris; do
  opts=$(grep -o '\[/[a-z]\]' "$work/help_$p" | tr -d '[]' | sort -u)
  check "the $p help names /f" "[ '$opts' = /f ]"
  for o in $opts '?' /h -h --help --version; do
    check "$p.1 OPTIONS names $o" "section $p OPTIONS | grep -qF -- '$o'"
  done
done

# Every variable: each name the sources read by a literal name, and those
# the programs look up by a name they make or hold in a table.
getenv_names() { grep -rhoE '(getenv|HostGetEnv)\("[A-Z_0-9]+"\)' "$@" | sed -E 's/.*\("(.*)"\)/\1/' | sort -u; }
for v in $(getenv_names "$SOURCE_DIR/qenta") OS2_SHELL SHELL PROMPT PS1 LANG LC_ALL XDG_CONFIG_HOME; do
  check "qenta.1 ENVIRONMENT names $v" "section qenta ENVIRONMENT | grep -qw -- '$v'"
done
for p in telvaris hytvaris; do
  upper=$(tr 'a-z' 'A-Z' <<<"$p")
  for v in $(getenv_names "$SOURCE_DIR/imager") "${upper}_DRIVES" LANG LC_ALL; do
    check "$p.1 ENVIRONMENT names $v" "section $p ENVIRONMENT | grep -qw -- '$v'"
  done
done
check "qenta.1 FILES names the per-user profile" \
  "section qenta FILES | grep -qF 'qenta/qenta.pro' && section qenta FILES | grep -qF '~/.config/qenta/qenta.pro'"

# Every exit status, each as an item of its own.
for c in 0 1 10 255; do
  check "qenta.1 EXIT STATUS has an item for $c" "has_item qenta 'EXIT STATUS' '$c '"
done
for p in telvaris hytvaris; do
  for c in 0 1 255 2 3 5 8 15 19 21 23 25 26 27 29 30 31 32 34 87 112; do
    check "$p.1 EXIT STATUS has an item for $c" "has_item $p 'EXIT STATUS' '$c '"
  done
done
# The codes the programs end with are those the pages give: a bad option
# and a drive map that cannot be read.
run "$prefix/bin/qenta" /X
check "qenta /X ends with 1" "[ $rc = 1 ]"
QENTA_DRIVES='junk' run "$prefix/bin/qenta"
check "qenta with a map that cannot be read ends with 10" "[ $rc = 10 ]"
run "$prefix/bin/telvaris"
check "telvaris without arguments ends with 255" "[ $rc = 255 ]"

exit $fail
