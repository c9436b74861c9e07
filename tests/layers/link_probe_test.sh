#!/bin/sh
# The probe of the link check: the program of info/'s whole library with a call into library/
# must fail to link, and for the call's missing symbol, not for another reason.
#   link_probe_test.sh CMAKE BUILD_DIR
set -u
if output="$("$1" --build "$2" --target lx_link_probe_sibling 2>&1)"; then
  echo "FAIL: info/ linked a call into library/"
  exit 1
fi
printf '%s\n' "$output" | grep 'ResetLibraryValues' && exit 0
printf '%s\n' "$output"
echo "FAIL: the probe failed for another reason than its call into library/"
exit 1
