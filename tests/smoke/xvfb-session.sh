# Sourced by the real-binary tests: a work folder removed on success (kept on failure
# or with QRVL_SMOKE_KEEP=1), a private Xvfb display in DISPLAY, and wait_for. The
# caller sets `name` (the prefix of its messages) and `binary`, and sets app_pid once
# it has started the program, so that a failure ends it too.

fail() {
    echo "$name: FAIL: $*" >&2
    exit 1
}

for tool in Xvfb xdotool xwininfo python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps)"
done
[[ -x $binary ]] || fail "no executable at $binary"

work=$(mktemp -d "${TMPDIR:-/tmp}/qrvl-$name.XXXXXX")
xvfb_pid=
app_pid=
cleanup() {
    local status=$?
    if [[ -n $app_pid ]]; then kill "$app_pid" 2>/dev/null || true; fi
    if [[ -n $xvfb_pid ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    wait 2>/dev/null || true
    if [[ $status -ne 0 || ${QRVL_SMOKE_KEEP:-} == 1 ]]; then
        echo "$name: work folder kept: $work" >&2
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

# -displayfd picks a free display and reports its number once it accepts clients.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_for 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
