# Helpers of the document manager's cases (sourced after lib.sh).

# wait_for_editor_window: sets WINDOW to the program's window, whose title is
# "Vellix" alone or followed by " - [" and the current document.
wait_for_editor_window() {
    WINDOW=""
    for _ in $(seq 1 1200); do
        WINDOW=$(xdotool search --name '^Vellix( - \[.*\])?$' 2>/dev/null | head -n 1)
        [ -n "$WINDOW" ] && return 0
        check_alive
        sleep 0.05
    done
    fail "no Vellix window appeared"
}

