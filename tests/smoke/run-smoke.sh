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

# A private copy, so the settings file it keeps beside itself lands in the work folder.
mkdir -p "$work/app" "$work/home/.config"
cp "$binary" "$work/app/qrvl"
(
    unset QT_QPA_PLATFORM
    cd "$work/app"
    exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$work/app/qrvl" >"$work/qrvl.log" 2>&1
) &
app_pid=$!

window=
find_window() {
    kill -0 "$app_pid" 2>/dev/null || fail "qrvl ended before showing its window: $(cat "$work/qrvl.log")"
    local id
    for id in $(xdotool search --onlyvisible --name "Quorvel" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id") == "$title" ]]; then
            window=$id
            return 0
        fi
    done
    return 1
}
wait_for 20 find_window || fail "no visible window named \"$title\" within 20 s"

client_size() {
    xwininfo -id "$window" | awk '/^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print w "x" h }'
}
wait_for 5 test "$(client_size)" = 466x405 || fail "client area is $(client_size), expected 466x405"

if command -v import >/dev/null; then
    import -window root "$work/screenshot.png"
    echo "smoke: screenshot $work/screenshot.png"
fi

# No window manager runs on Xvfb, so the close request is sent directly.
"$here/close-window.py" "$window" || fail "could not send WM_DELETE_WINDOW to $window"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 10 ended || fail "qrvl still running 10 s after its window was asked to close"
status=0
wait "$app_pid" || status=$?
app_pid=
[[ $status -eq 0 ]] || fail "qrvl exited with status $status: $(cat "$work/qrvl.log")"
[[ -f $work/app/qrvl.ini ]] || fail "qrvl.ini was not written beside the executable on close"

echo "smoke: PASS ($DISPLAY, window $window, 466x405)"
