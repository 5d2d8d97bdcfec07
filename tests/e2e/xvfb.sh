# shellcheck shell=bash
# shellcheck shell=bash
# Sourced: start_xvfb DIR [WIDTHxHEIGHT] starts a private Xvfb (24-bit,
# 96 dpi, 1024x768 unless told) and exports
# DISPLAY for it, with the platform and runtime settings Qt needs there.
# Sets xvfb_pid; the caller stops it with stop_processes. Returns 1, with the server's own
# words on stderr, when no server could be started.
# start_openbox DIR then frames its windows with openbox (its default settings)
# and sets wm_pid; it returns 1 when openbox did not take over the screen.

readonly XVFB_START_TRIES=100   # tenths of a second to wait for the server
readonly WM_START_TRIES=100     # tenths of a second to wait for the window manager

start_xvfb() {
    local dir=$1 size=${2:-1024x768} fd
    # Xvfb picks a free display itself and writes its number to the
    # descriptor, so parallel runs never fight over one. -noreset: a server
    # that resets when its last client leaves refuses the next one meanwhile.
    exec {fd}>"$dir/display"
    Xvfb -displayfd "$fd" -screen 0 "${size}x24" -dpi 96 -nolisten tcp -noreset \
        >"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {fd}>&-
    for _ in $(seq "$XVFB_START_TRIES"); do
        [ -s "$dir/display" ] && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ ! -s "$dir/display" ]; then
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
    # Ready once it answers a client (a server that ended at once does not).
    for _ in $(seq "$XVFB_START_TRIES"); do
        xprop -root >/dev/null 2>&1 && break
        kill -0 "$xvfb_pid" 2>/dev/null || break
        sleep 0.1
    done
    if ! xprop -root >/dev/null 2>&1; then
        echo "Xvfb on $DISPLAY does not answer:" >&2
        cat "$dir/xvfb.log" >&2
        return 1
    fi
    export QT_QPA_PLATFORM=xcb
    export XDG_RUNTIME_DIR="$dir"
}

start_openbox() {
    local dir=$1
    # Its own empty settings folder: no user's openbox settings apply.
    XDG_CONFIG_HOME="$dir" openbox --sm-disable >"$dir/openbox.log" 2>&1 &
    wm_pid=$!
    # A window manager that has taken over names itself on the root window.
    for _ in $(seq "$WM_START_TRIES"); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.1
    done
    cat "$dir/openbox.log" >&2
    return 1
}

# Ends each process given by id and waits for it; ids already gone are fine.
stop_processes() {
    local pid
    for pid in "$@"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
