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

fail() {
    echo "no-converter: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
[[ -x $binary ]] || fail "no executable at $binary"

work=$(mktemp -d "${TMPDIR:-/tmp}/qrvl-no-converter.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    local status=$?
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [[ $status -ne 0 ]]; then
        echo "no-converter: work folder kept: $work" >&2
    else
        rm -rf "$work"
    fi
}
trap cleanup EXIT

# Polls a condition for up to $1 seconds in 0.1 s steps.
wait_for() {
    local tenths=$(($1 * 10))
    shift
    for ((i = 0; i < tenths; i++)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"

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
