#!/usr/bin/env bash
# Pack and build of a 1.44M and a 2.88M image on an emulated drive, timed
# against dd copying the same bytes between the same files in the same run.
# Usage: bench/imager_vs_dd.sh [BUILD_DIR] [ROUNDS]. Prints the best time of
# each over the rounds and the ratio imager / dd.
set -eu
build=${1:-build}
rounds=${2:-20}
bin=$build/imager/telvaris
emu=$build/imager/emudrive
[ -x "$bin" ] && [ -x "$emu" ] || { echo "build telvaris and emudrive in $build first" >&2; exit 1; }
work=$(mktemp -d /tmp/imager_bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
export TELVARIS_DRIVES="A=$work/a.drive"

now() { date +%s.%N; }
# Best wall time of a command over the rounds, in seconds.
best() {
  local best=999 start end t
  for _ in $(seq "$rounds"); do
    start=$(now)
    "$@" </dev/null >/dev/null 2>&1
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (t < b ? t : b) }')
  done
  echo "$best"
}

printf '%-6s %-5s %10s %10s %7s\n' format op imager_s dd_s ratio
for kb in 1440 2880; do
  rm -f "$work/src.img" "$work"/a.*
  mkfs.fat -C "$work/src.img" "$kb" >/dev/null
  head -c $((kb * 1024)) /dev/urandom | dd of="$work/src.img" bs=512 seek=1 conv=notrunc status=none
  truncate -s $((kb * 1024)) "$work/src.img"
  "$emu" create "$work/a.drive" --from "$work/src.img" --force >/dev/null
  data="$work/a.dat"
  # dd moves one track per block, as the imager does; for the build it also
  # syncs at the end, as the imager's write-through target drive does.
  track=$(( (kb == 1440 ? 18 : 36) * 512 ))
  pack() { rm -f "$work/out.img"; "$bin" A: "$work/out.img"; }
  dd_pack() { rm -f "$work/out.img"; dd if="$data" of="$work/out.img" bs=$track count=160 status=none; }
  build() { "$bin" "$work/src.img" A:; }
  dd_build() { dd if="$work/src.img" of="$data" bs=$track conv=notrunc,fsync status=none; }
  for op in pack build; do
    t_img=$(best "$op")
    t_dd=$(best "dd_$op")
    printf '%-6s %-5s %10.4f %10.4f %7.2f\n' "${kb}K" "$op" "$t_img" "$t_dd" "$(awk -v a="$t_img" -v b="$t_dd" 'BEGIN { print (b > 0 ? a / b : 0) }')"
  done
done
