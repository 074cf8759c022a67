#!/usr/bin/env bash
# Starts the real qrvl binary on a private Xvfb display with the code page 932
# converter taken away (a converter list of its own, read before the system's, names a
# module that is not there) and expects one error box and its text on stderr, no main
# window, nothing written beside the executable, and a non-zero exit once the box is
# closed. Usage: run-no-converter.sh <path to qrvl>.
set -euo pipefail

binary=${1:?usage: run-no-converter.sh <path to qrvl>}
box_title="QRVL for ZORP Release 6"
here=$(cd "$(dirname "$0")" && pwd)

name=no-converter
# shellcheck source=xvfb-session.sh
source "$here/xvfb-session.sh"

mkdir -p "$work/gconv"
printf 'module\tINTERNAL\tCP932//\tNO-SUCH-MODULE\t1\nmodule\tCP932//\tINTERNAL\tNO-SUCH-MODULE\t1\n' \
    >"$work/gconv/gconv-modules"
start_app GCONV_PATH="$work/gconv"
window=
wait_for 20 find_window_named QRVL "$box_title" || fail "no visible box named \"$box_title\" within 20 s"
if xdotool search --name "Quorvel" >/dev/null 2>&1; then
    fail "the main window was created although the converter is missing"
fi
grep -q "CP932" "$work/qrvl.log" || fail "no error on stderr: $(cat "$work/qrvl.log")"

close_and_wait
[[ $app_status -ne 0 ]] || fail "qrvl exited with status 0 without its converter"
[[ ! -e $work/app/qrvl.ini ]] || fail "qrvl.ini was written although nothing may be edited"
[[ -z $(find "$work/home" -type f) ]] || fail "files were written under HOME: $(find "$work/home" -type f)"

echo "no-converter: PASS (exit status $app_status)"
