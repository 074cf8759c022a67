# Sourced by the real-binary tests: a work folder removed on success (kept on failure
# or with QRVL_SMOKE_KEEP=1), a private Xvfb display in DISPLAY, and wait_for. The
# caller sets `name` (the prefix of its messages), `binary` and `here` (this folder);
# start_app sets app_pid, so that a failure ends the program too.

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

# Starts a private copy of the binary, so the settings file it keeps beside itself lands
# in the work folder, with HOME there too; VAR=value arguments go into its environment.
# Sets app_pid; its output goes to $work/qrvl.log.
start_app() {
    mkdir -p "$work/app" "$work/home/.config"
    cp "$binary" "$work/app/qrvl"
    (
        unset QT_QPA_PLATFORM
        cd "$work/app"
        # A session bus address nobody listens on: no bus is started for the tool, and
        # none writes its files under HOME, whatever the machine has installed.
        exec env HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" \
            DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus" "$@" "$work/app/qrvl" \
            >"$work/qrvl.log" 2>&1
    ) &
    app_pid=$!
}

# Sets window to a visible window named exactly $2, looked for by the word $1; fails when
# qrvl has ended meanwhile.
find_window_named() {
    kill -0 "$app_pid" 2>/dev/null || fail "qrvl ended before showing \"$2\": $(cat "$work/qrvl.log")"
    local id
    for id in $(xdotool search --onlyvisible --name "$1" 2>/dev/null); do
        if [[ $(xdotool getwindowname "$id") == "$2" ]]; then
            window=$id
            return 0
        fi
    done
    return 1
}

app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }

# Asks window to close as a window manager's close box would (none runs on Xvfb, so the
# request is sent directly), waits for qrvl to end and sets app_status to its status.
close_and_wait() {
    "$here/close-window.py" "$window" || fail "could not send WM_DELETE_WINDOW to $window"
    wait_for 10 app_ended || fail "qrvl still running 10 s after window $window was asked to close"
    app_status=0
    wait "$app_pid" || app_status=$?
    app_pid=
}
