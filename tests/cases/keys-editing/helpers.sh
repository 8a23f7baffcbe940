# Helpers of the keyboard and menu cases (sourced after lib.sh). The cases set
# `file` to the document they save and `region` (WxH+X+Y of the window) to
# where a menu opens.

# expect_file TEXT STEP: waits until the saved file holds exactly TEXT (printf
# format, compared byte for byte through od so that a trailing line feed counts).
expect_file() {
    local wanted
    wanted=$(printf "$1" | od -An -c)
    for _ in $(seq 1 1200); do
        [ "$(od -An -c "$file")" = "$wanted" ] && return 0
        check_alive
        sleep 0.05
    done
    fail "after $2 the file holds '$(cat "$file")', expected '$(printf "$1")'"
}

# chord MODIFIER KEY [COUNT]: holds the modifier down around COUNT presses of
# the key, which is how a person types it; each step waits until the program's
# input trace shows it (press in lib.sh).
chord() {
    local count=${3:-1}
    send_and_wait "down:$(trace_name "$1")" keydown "$1"
    for _ in $(seq 1 "$count"); do
        send_and_wait "down:$(trace_name "$2")" key "$2"
    done
    send_and_wait "up:$(trace_name "$1")" keyup "$1"
}

# keys KEYS...: one at a time, each in frames of its own.
keys() {
    press "$@"
}

# differing_pixels BASE SHOT: pixels of the region that differ between the two.
differing_pixels() {
    local count
    count=$(compare -metric AE -extract "$region" "$1" "$2" null: 2>&1 | cut -d' ' -f1)
    echo "${count%.*}"
}

# wait_for_steady_shot SHOT: screenshots until two in a row agree in the
# region (the window has painted its contents), the last one in SHOT.
wait_for_steady_shot() {
    screenshot_window "$WINDOW" "$1.previous.png" || fail "no screenshot"
    for _ in $(seq 1 60); do
        sleep 0.25
        screenshot_window "$WINDOW" "$1" || fail "no screenshot"
        [ "$(differing_pixels "$1.previous.png" "$1")" -le 50 ] 2>/dev/null && return 0
        check_alive
        mv "$1" "$1.previous.png"
    done
    fail "the window kept changing"
}

# wait_for_shot BASE SHOT AT_LEAST AT_MOST: screenshots into SHOT until the
# number of pixels of the region that differ from BASE lies in the range.
wait_for_shot() {
    local count=0
    for _ in $(seq 1 60); do
        screenshot_window "$WINDOW" "$2" || fail "no screenshot"
        count=$(differing_pixels "$1" "$2")
        [ "$count" -ge "$3" ] 2>/dev/null && [ "$count" -le "$4" ] && return 0
        check_alive
        sleep 0.25
    done
    fail "$count pixels of $region differ in $2, expected $3 to $4"
}
