#!/usr/bin/env bash
# Starts the real qrvl binary on a private Xvfb display and checks that its main
# window appears with the right caption and client size, takes a screenshot,
# then closes the window as a window manager's close box would and expects the
# program to end by itself and leave qrvl.ini beside its executable.
# Usage: run-smoke.sh <path to qrvl>. QRVL_SMOKE_KEEP=1 keeps the work folder.
set -euo pipefail

binary=${1:?usage: run-smoke.sh <path to qrvl>}
title="Quorvel - ZORP(WMX) 支援ツール"
here=$(cd "$(dirname "$0")" && pwd)

name=smoke
# shellcheck source=xvfb-session.sh
source "$here/xvfb-session.sh"

start_app
window=
wait_for 20 find_window_named Quorvel "$title" || fail "no visible window named \"$title\" within 20 s"

client_size() {
    xwininfo -id "$window" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'
}
wait_for 5 test "$(client_size)" = 466x405 || fail "client area is $(client_size), expected 466x405"

if command -v import >/dev/null; then
    import -window root "$work/screenshot.png"
    echo "smoke: screenshot $work/screenshot.png"
fi

close_and_wait
[[ $app_status -eq 0 ]] || fail "qrvl exited with status $app_status: $(cat "$work/qrvl.log")"
[[ -f $work/app/qrvl.ini ]] || fail "qrvl.ini was not written beside the executable on close"

echo "smoke: PASS ($DISPLAY, window $window, 466x405)"
