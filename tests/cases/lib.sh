# Helpers for case scripts (source it): start the program, wait for its window, check.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Every wait below gives up after WAIT_SECONDS of wall time (not a count of
# polls: on a loaded machine each poll's xdotool call can take a second), so
# a stuck case names the wait it failed in well before the test runner's limit.
WAIT_SECONDS=${WAIT_SECONDS:-60}

# xdotool gets a time limit: a request to a busy or confused X server (a focus
# wait with --sync, say) must not hang the case. (timeout runs the program
# found on PATH, not this function.)
xdotool() {
    timeout 60 xdotool "$@"
}

# start_vellix LOG [ARGS...]: starts the program in the background with its
# input trace on (every frame's keys and characters go to LOG, see press and
# type_text); sets VELLIX_PID and VELLIX_LOG.
start_vellix() {
    local log=$1
    shift
    VELLIX_TRACE_INPUT=1 "$VELLIX" "$@" >"$SCRATCH/$log" 2>&1 &
    VELLIX_PID=$!
    VELLIX_LOG=$log
    echo "$VELLIX_PID" >>"$SCRATCH/pids"
}

# check_alive: fails at once when the program started last has ended, so that
# a wait does not poll for a minute after a crash. Every wait below calls it.
check_alive() {
    [ -z "${VELLIX_PID:-}" ] && return 0
    kill -0 "$VELLIX_PID" 2>/dev/null && return 0
    wait "$VELLIX_PID" 2>/dev/null
    local code=$?
    fail "the program ended (exit code $code) while the case waited: $(tail -n 5 "$SCRATCH/${VELLIX_LOG:-none}" 2>/dev/null)"
}

# wait_until DESCRIPTION COMMAND...: runs the command every 50 ms, for at most
# WAIT_SECONDS, until it succeeds; fails when the program ends first.
wait_until() {
    local what=$1
    shift
    local deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$SECONDS" -lt "$deadline" ]; do
        "$@" && return 0
        check_alive
        sleep 0.05
    done
    fail "timed out waiting for $what"
}

# wait_for_window: sets WINDOW to the id of the window titled "Vellix".
# The window counts once both of its name properties are set.
wait_for_window() {
    WINDOW=""
    local deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$SECONDS" -lt "$deadline" ]; do
        WINDOW=$(xdotool search --name '^Vellix' 2>/dev/null | head -n 1)
        if [ -n "$WINDOW" ] && [ "$(xdotool getwindowname "$WINDOW" 2>/dev/null | grep -E '^Vellix( - \[.*\])?$')" != "" ]; then
            return 0
        fi
        check_alive
        sleep 0.05
    done
    fail "no window titled Vellix appeared"
}

# wait_for_grep OPTION FILE PATTERN: waits until grep with the option (-F or -E) finds the pattern.
wait_for_grep() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$SECONDS" -lt "$deadline" ]; do
        grep -q "$1" -- "$3" "$SCRATCH/$2" 2>/dev/null && return 0
        check_alive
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

# wait_for_exit PID: waits (at most WAIT_SECONDS) and sets EXIT_CODE. When PID is the
# program started last, later waits no longer check that it runs.
wait_for_exit() {
    local deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$SECONDS" -lt "$deadline" ]; do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            EXIT_CODE=$?
            [ "$1" = "${VELLIX_PID:-}" ] && VELLIX_PID=""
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
    local deadline=$((SECONDS + WAIT_SECONDS))
    while [ "$SECONDS" -lt "$deadline" ]; do
        title=$(xdotool getwindowname "$WINDOW" 2>/dev/null)
        echo "$title" | grep -qE -- "$1" && return 0
        check_alive
        sleep 0.05
    done
    fail "the title '$title' never matched '$1'"
}

# Keys and text that wait until the program has taken them: the input trace
# (VELLIX_TRACE_INPUT, on for start_vellix) logs each frame's new key presses
# and releases and typed characters, and each helper waits for its own entry
# before it goes on. Two presses of one key within a frame would count once,
# so every key waits for its frame.

# trace_name KEY: the program's name of an xdotool key.
trace_name() {
    case "$1" in
    ctrl | Control_L) echo Ctrl ;;
    shift | Shift_L) echo Shift ;;
    alt | Alt_L) echo Alt ;;
    Return | KP_Enter) echo Enter ;;
    Escape) echo Esc ;;
    BackSpace) echo Backspace ;;
    Delete) echo Del ;;
    Prior | Page_Up) echo PgUp ;;
    Next | Page_Down) echo PgDn ;;
    space) echo Space ;;
    [a-z]) tr a-z A-Z <<<"$1" ;;
    *) echo "$1" ;;
    esac
}

# trace_count TOKEN: how often the program's log holds the trace entry TOKEN
# (such as "down:Ctrl").
trace_count() {
    grep -oP " $1(?= |\$)" "$SCRATCH/$VELLIX_LOG" 2>/dev/null | wc -l
}

# trace_after TOKEN COUNT: succeeds once TOKEN is logged more than COUNT times.
trace_after() {
    [ "$(trace_count "$1")" -gt "$2" ]
}

# send_and_wait TOKEN XDOTOOL-ARGS...: runs xdotool and waits until the
# program logs TOKEN once more.
send_and_wait() {
    local token=$1 before
    shift
    before=$(trace_count "$token")
    xdotool "$@"
    wait_until "the program to log $token" trace_after "$token" "$before"
}

# press KEY...: each key in a frame of its own; MOD+KEY holds the modifier
# down until the program has seen the key.
press() {
    local key modifier
    for key in "$@"; do
        if [[ "$key" == ?*+?* ]]; then
            modifier=${key%%+*}
            key=${key#*+}
            send_and_wait "down:$(trace_name "$modifier")" keydown "$modifier"
            send_and_wait "down:$(trace_name "$key")" key "$key"
            send_and_wait "up:$(trace_name "$modifier")" keyup "$modifier"
        else
            send_and_wait "down:$(trace_name "$key")" key "$key"
        fi
    done
}

# type_text TEXT: types the text and waits until the program has taken all
# of its bytes as characters.
type_text() {
    local before bytes
    before=$(trace_count "char:[0-9]+")
    bytes=$(printf '%s' "$1" | wc -c)
    xdotool type --delay 30 "$1"
    wait_until "the program to take the text '$1'" trace_after "char:[0-9]+" $((before + bytes - 1))
}
