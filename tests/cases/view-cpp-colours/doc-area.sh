# Helpers of the text view's cases (sourced after lib.sh): screenshots of the
# whole screen, so that image and mouse coordinates are the same, and the place
# of the text view found in them. Colours are those of the default dark theme:
# window background 50,50,50; the gutter is it blended 9 % towards white
# (68,68,68), its edge line a further 15 % (96,96,96).

GUTTER='#444444'
GUTTER_EDGE='#606060'

# shoot FILE: the whole screen as a PNG.
shoot() {
    timeout 30 import -window root "$1"
}

# pixels FILE WxH+X+Y: "x y #RRGGBB" for each pixel of the region, in screen coordinates.
pixels() {
    local x y
    x=$(sed 's/.*+\([0-9]*\)+[0-9]*$/\1/' <<<"$2")
    y=$(sed 's/.*+\([0-9]*\)$/\1/' <<<"$2")
    convert "$1" -crop "$2" +repage -depth 8 txt:- |
        awk -v ox="$x" -v oy="$y" '!/^#/ { split($1, at, /[,:]/); print at[1] + ox, at[2] + oy, $3 }'
}

# find_doc_area FILE: finds the text view by its gutter in row 200 and sets
# DOC_LEFT, DOC_TOP, DOC_BOTTOM (its outline, inclusive), TEXT_LEFT (the first
# column right of the gutter's edge line) and SCROLL_LEFT (the first column of
# the vertical scroll bar, 15 pixels wide). Fails when the row shows no gutter.
find_doc_area() {
    local row column
    row=$(pixels "$1" "800x1+0+200")
    TEXT_LEFT=$(awk -v g="$GUTTER" -v e="$GUTTER_EDGE" '
        $3 == g { run++; next } $3 == e && run >= 8 { print $1 + 1; exit } { run = 0 }' <<<"$row")
    [ -n "$TEXT_LEFT" ] || return 1
    DOC_LEFT=$(awk -v g="$GUTTER" -v t="$TEXT_LEFT" '$3 == g && $1 < t { print $1 - 1; exit }' <<<"$row")
    column=$(pixels "$1" "1x1000+$((TEXT_LEFT - 4))+0")
    DOC_TOP=$(awk -v g="$GUTTER" '$3 == g { print $2 - 1; exit }' <<<"$column")
    DOC_BOTTOM=$(awk -v g="$GUTTER" '$3 == g { last = $2 } END { print last + 1 }' <<<"$column")
    # The view's outline along the top ends where the scroll bar's darker one begins.
    local top outline
    top=$(pixels "$1" "1000x1+0+$DOC_TOP")
    outline=$(awk -v l="$DOC_LEFT" '$1 == l { print $3 }' <<<"$top")
    SCROLL_LEFT=$(awk -v l="$DOC_LEFT" -v c="$outline" '$1 >= l && $3 != c { print $1; exit }' <<<"$top")
    [ -n "$DOC_TOP" ] && [ -n "$SCROLL_LEFT" ] && [ "$DOC_BOTTOM" -gt "$DOC_TOP" ]
}

# wait_for_doc_area NAME: screenshots into $SCRATCH/NAME.png until the text view is found.
wait_for_doc_area() {
    for _ in $(seq 1 50); do
        shoot "$SCRATCH/$1.png" && find_doc_area "$SCRATCH/$1.png" && return 0
        sleep 0.2
    done
    fail "no text view found in the screenshot"
}

# text_area: the geometry (WxH+X+Y) of the text area found last: right of the
# gutter, left of the scroll bar, inside the outline.
text_area() {
    echo "$((SCROLL_LEFT - TEXT_LEFT))x$((DOC_BOTTOM - DOC_TOP - 1))+$TEXT_LEFT+$((DOC_TOP + 1))"
}
