# Helpers for case scripts (source it): start the program, wait for its window, check.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# start_vellix LOG [ARGS...]: starts the program in the background; sets VELLIX_PID.
start_vellix() {
    local log=$1
    shift
    "$VELLIX" "$@" >"$SCRATCH/$log" 2>&1 &
    VELLIX_PID=$!
    echo "$VELLIX_PID" >>"$SCRATCH/pids"
}

# wait_for_window: sets WINDOW to the id of the window titled "Vellix".
# The window counts once both of its name properties are set.
wait_for_window() {
    WINDOW=""
    for _ in $(seq 1 1200); do
        WINDOW=$(xdotool search --name '^Vellix' 2>/dev/null | head -n 1)
        if [ -n "$WINDOW" ] && [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null | grep -E '^Vellix( - \[.*\])?$')" != "" ]; then
            return 0
        fi
        sleep 0.05
    done
    fail "no window titled Vellix appeared"
}

# wait_for_grep OPTION FILE PATTERN: waits until grep with the option (-F or -E) finds the pattern.
wait_for_grep() {
    for _ in $(seq 1 1200); do
        grep -q "$1" -- "$3" "$SCRATCH/$2" 2>/dev/null && return 0
        sleep 0.05
    done
    fail "nothing matching '$3' in $2: $(cat "$SCRATCH/$2" 2>/dev/null)"
}

# wait_for_text FILE TEXT: waits until the file holds the text.
wait_for_text() {
    wait_for_grep -F "$1" "$2"
}

# wait_for_match FILE REGEX: waits until a line of the file matches the extended regex.
wait_for_match() {
    wait_for_grep -E "$1" "$2"
}

# wait_for_exit PID: waits (at most 60 s) and sets EXIT_CODE.
wait_for_exit() {
    for _ in $(seq 1 1200); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            EXIT_CODE=$?
            return 0
        fi
        sleep 0.05
    done
    fail "process $1 did not end"
}

# close_window WIN: asks the window to close as a window manager would (WM_DELETE_WINDOW).
close_window() {
    "$CLOSE_WINDOW" "$1" || fail "could not send the close request"
}


# screenshot_window WIN FILE: the window's pixels as a PNG. Takes the whole screen
# and cuts the window out: "import -window WIN" can wait forever for an event
# from the window on a busy server, "import -window root" does not.
screenshot_window() {
    local geometry x y w h
    geometry=$(xdotool getwindowgeometry --shell "$1" 2>/dev/null) || return 1
    x=$(sed -n 's/^X=//p' <<<"$geometry"); y=$(sed -n 's/^Y=//p' <<<"$geometry")
    w=$(sed -n 's/^WIDTH=//p' <<<"$geometry"); h=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
    timeout 30 import -window root "$2.root.png" || return 1
    convert "$2.root.png" -crop "${w}x${h}+${x}+${y}" +repage "$2" || return 1
    rm -f "$2.root.png"
}

# wait_for_title REGEX: waits until the window title matches the extended regex.
wait_for_title() {
    local title=""
    for _ in $(seq 1 1200); do
        title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
        echo "$title" | grep -qE -- "$1" && return 0
        sleep 0.05
    done
    fail "the title '$title' never matched '$1'"
}
