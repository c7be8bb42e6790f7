#!/usr/bin/env bash
# Installs, from Debian's packages, what building and testing need and this
# machine lacks. Does nothing when everything is there.
set -euo pipefail
need=()
have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
# man-db renders the manual pages in the tests, dpkg-dev gives cpack its
# dpkg-shlibdeps, bsdextrautils the col that reads rendered pages back.
for p in cmake g++ make pkg-config libncurses-dev libgtest-dev libgmock-dev \
         libbenchmark-dev tmux procps attr mtools dosfstools man-db dpkg-dev \
         bsdextrautils util-linux; do
  have_pkg "$p" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  echo "installing: ${need[*]}"
  # sudo resets the environment: the variable goes through it with env.
  SUDO=()
  [ "$(id -u)" -ne 0 ] && SUDO=(sudo)
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${need[@]}"
fi
