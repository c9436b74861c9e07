#!/bin/sh
# Installs the Debian packages named in the given list files when any is missing: with apt-get
# when run as root, otherwise prints the exact command and stops.
set -eu
missing=""
for list in "$@"; do
  for package in $(grep -v '^#' "$list"); do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing="$missing $package"
    fi
  done
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" = 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q || true
  apt-get install -y -q $missing
else
  echo "Missing packages. Please run:" >&2
  echo "  sudo apt-get install -y$missing" >&2
  exit 1
fi
