#!/bin/sh
# start_webdav.sh DIR PORT: starts the test WebDAV server (apache.conf beside this script) with
# its folders in DIR, listening on 127.0.0.1:PORT, and waits until it answers. The teacher is
# "lehrer" with the password "geheim"; the public share's token is "Xy7TokenAbc123q", with an
# empty password. Exit status 77 where Apache with mod_dav is not installed.
set -eu
dir=$1
port=$2
here=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd)
apache=/usr/sbin/apache2
if [ ! -x "$apache" ] || [ ! -f /usr/lib/apache2/modules/mod_dav_fs.so ]; then
  echo "start_webdav.sh: Apache with mod_dav is not installed" >&2
  exit 77
fi
mkdir -p "$dir/www/dav/listen" "$dir/www/dav/abgaben" "$dir/www/share"
# htpasswd -B would be slow for 30 pupils at once; -s is enough for a test.
htpasswd -bcs "$dir/users" lehrer geheim 2>/dev/null
htpasswd -bs "$dir/users" Xy7TokenAbc123q "" 2>/dev/null
defines=
if [ "$(id -u)" = 0 ]; then
  LX_DAV_USER=www-data
  LX_DAV_GROUP=www-data
  export LX_DAV_USER LX_DAV_GROUP
  chown -R www-data:www-data "$dir/www"
  chown www-data:www-data "$dir"
  defines="-DLX_DAV_AS_ROOT"
fi
LX_DAV_DIR=$dir
LX_DAV_PORT=$port
export LX_DAV_DIR LX_DAV_PORT
# shellcheck disable=SC2086  # the define is one word or none
"$apache" -f "$here/apache.conf" $defines -k start
tries=0
until curl -s -o /dev/null "http://127.0.0.1:$port/dav/listen/"; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ]; then
    echo "start_webdav.sh: the server does not answer; $dir/error.log:" >&2
    cat "$dir/error.log" >&2 || true
    exit 1
  fi
  sleep 0.1
done
