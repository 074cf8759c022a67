#!/usr/bin/env bash
# Starts the real qrvl binary on a private Xvfb display with the code page 932
# converter taken away (a converter list of its own, read before the system's, names a
# module that is not there) and expects one error box and its text on stderr, no main
# window, nothing written beside the executable, and a non-zero exit once the box is
# closed. Usage: run-no-converter.sh <path to qrvl>.
set -euo pipefail

binary=${1:?usage: run-no-converter.sh <path to qrvl>}
box_title="QRVL for ZORP Release 6"
main_title="Quorvel - ZORP(WMX) 支援ツール"
here=$(cd "$(dirname "$0")" && pwd)

name=no-converter
# shellcheck source=xvfb-session.sh
source "$here/xvfb-session.sh"

mkdir -p "$work/app" "$work/home/.config" "$work/gconv"
printf 'module\tINTERNAL\tCP932//\tNO-SUCH-MODULE\t1\nmodule\tCP932//\tINTERNAL\tNO-SUCH-MODULE\t1\n' \
    >"$work/gconv/gconv-modules"
cp "$binary" "$work/app/qrvl"
(
    unset QT_QPA_PLATFORM
    cd "$work/app"
    exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" GCONV_PATH="$work/gconv" \
        "$work/app/qrvl" >"$work/qrvl.log" 2>&1
) &
app_pid=$!

box=
find_box() {
    kill -0 "$app_pid" 2>/dev/null || fail "qrvl ended before showing its error box: $(cat "$work/qrvl.log")"
    local id
    for id in $(xdotool search --onlyvisible --name "QRVL" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id") == "$box_title" ]]; then
            box=$id
            return 0
        fi
    done
    return 1
}
wait_for 20 find_box || fail "no visible box named \"$box_title\" within 20 s"
if xdotool search --name "Quorvel" >/dev/null 2>&1; then
    fail "the main window was created although the converter is missing"
fi
grep -q "CP932" "$work/qrvl.log" || fail "no error on stderr: $(cat "$work/qrvl.log")"

"$here/close-window.py" "$box" || fail "could not send WM_DELETE_WINDOW to $box"
ended() { ! kill -0 "$app_pid" 2>/dev/null; }
wait_for 10 ended || fail "qrvl still running 10 s after its error box was closed"
status=0
wait "$app_pid" || status=$?
app_pid=
[[ $status -ne 0 ]] || fail "qrvl exited with status 0 without its converter"
[[ ! -e $work/app/qrvl.ini ]] || fail "qrvl.ini was written although nothing may be edited"
[[ -z $(find "$work/home" -type f) ]] || fail "files were written under HOME: $(find "$work/home" -type f)"

echo "no-converter: PASS (exit status $status)"
