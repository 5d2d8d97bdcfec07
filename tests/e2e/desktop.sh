#!/usr/bin/env bash
# What the window manager shows of the real program under a private Xvfb
# framed by openbox:
# - every window and box carries the program's icon, and the windows name
#   the class the menu entry expects;
# - each box is wide enough for openbox to show its title whole: its title
#   bar shows the same text pixels as the wide main window given that title;
# - the overwrite question, once answered, is gone from the main window's
#   picture while the run goes on (it waits for an input that is a pipe);
# - Enter on the focused "Convert" button presses it.
# With "scaled" (twice the scale, QT_SCALE_FACTOR=2, on a 1280x1024
# screen) or "small" (a 640x480 screen), instead: the main window and a box
# stay inside the screen, and the wheel scrolls the window's controls
# until "Convert" and "Save config. and exit" are within the mouse's reach.
# SCREEN gives another size of screen for either. With WINEPREFIX (the
# Windows program, under wine) the program runs in that prefix, one of its
# own, at 192 dots per inch for twice the scale.
#
# usage: desktop.sh <FTK2ZEF binary> <fixtures folder> [scaled|small [SCREEN [WINEPREFIX]]]
# Exit status 77 (a skip) when no X server can be started here.
set -euo pipefail

readonly MAIN_TITLE='^FTK2ZEF ver\. 1\.0$'
readonly MAIN_NAME='FTK2ZEF ver. 1.0'
readonly GRAB_TRIES=50 # pictures taken until two in a row are the same

program=$(realpath "$1")
fixtures=$(realpath "$2")
mode=${3:-}
wine_prefix=${5:-}
# shellcheck source=windows.sh
. "$(dirname "$0")/windows.sh"

need_tools xdotool xprop xwininfo import convert compare openbox mkfifo

# shellcheck source=xvfb.sh
. "$(dirname "$0")/xvfb.sh"
work=$(mktemp -d)
xvfb_pid=''
wm_pid=''
app_pid=''
writer_pid=''
cleanup() {
    stop_processes $writer_pid $app_pid
    [ -z "$wine_prefix" ] || stop_wine_server
    stop_processes $wm_pid $xvfb_pid
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

case $mode in
scaled) screen_size=${4:-1280x1024} scale=2 ;;
small) screen_size=${4:-640x480} scale=1 ;;
*) screen_size=1024x768 ;;
esac
start_xvfb_or_skip "$work" "$screen_size"
start_openbox "$work" || fail "openbox did not start"
if [ -n "$wine_prefix" ]; then
    . "$(dirname "$0")/wine.sh"
    use_wine_dpi "$wine_prefix" $((96 * scale))
fi

# Prints "X Y WIDTH HEIGHT TOP" of window $1's frame, TOP being its title bar's height.
frame_of() {
    local X Y W H left right top bottom
    eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "X="$4}
        /Absolute upper-left Y/ {print "Y="$4} /Width:/ {print "W="$2} /Height:/ {print "H="$2}')"
    IFS=', ' read -r left right top bottom < <(xprop -id "$1" -notype _NET_FRAME_EXTENTS | cut -d= -f2)
    echo "$((X - left)) $((Y - top)) $((W + left + right)) $((H + top + bottom)) $top"
}

# Waits until window $1 is the active one, as openbox shows it.
wait_active() {
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        [ "$(xprop -root -notype _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')" = "$(printf '0x%x' "$1")" ] \
            && return 0
        sleep 0.1
    done
    fail "window $1 did not become active"
}

# Writes to $2 the picture of the screen's rectangle $1 ("X Y W H") once
# two pictures of it in a row are the same: painting has settled.
settled_picture() {
    local X Y W H
    read -r X Y W H <<<"$1"
    import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$work/previous.png"
    for _ in $(seq "$GRAB_TRIES"); do
        sleep 0.1
        import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$2"
        compare -metric AE "$work/previous.png" "$2" null: 2>/dev/null && return 0
        mv "$2" "$work/previous.png"
    done
    fail "the picture at $1 kept changing"
}

# The number of white pixels (the title's text) in the title bar of window $1.
title_pixels() {
    local X Y W H top
    read -r X Y W H top < <(frame_of "$1")
    settled_picture "$X $Y $W $top" "$work/title.png"
    convert "$work/title.png" -fx '(r>0.94&&g>0.94&&b>0.94)?1:0' \
        -format '%[fx:int(mean*w*h+0.5)]' info:
}

# Checks that window $1 (named $2) carries the program's icon.
expect_icon() {
    local sizes
    sizes=$(xprop -id "$1" -notype _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
    for size in 16 32 48; do
        grep -q "Icon ($size x $size)" <<<"$sizes" || fail "the $2 window has no ${size}px icon (has: ${sizes:-none})"
    done
}

# Checks that the box titled $1, shown and active, shows its title whole,
# answers it with the key $2, and leaves the main window active again.
expect_title_whole() {
    local box shown whole
    box=$(window_named "^$1\$")
    wait_active "$box"
    expect_icon "$box" "$1"
    shown=$(title_pixels "$box")
    xdotool windowfocus --sync "$box" key "$2"
    window_gone "^$1\$"
    # The same title on the main window, wide enough for it.
    xdotool set_window --name "$1" "$main"
    xdotool windowactivate "$main" 2>/dev/null || true
    wait_active "$main"
    whole=$(title_pixels "$main")
    xdotool set_window --name "$MAIN_NAME" "$main"
    [ "$shown" -gt 0 ] && [ "$shown" -eq "$whole" ] \
        || fail "the $1 box's title bar shows $shown px of its title, the whole title is $whole px" \
            "(box frame: $(frame_of "$box" 2>/dev/null || echo gone))"
}

# Checks that window $1 (named $2) comes to lie inside the screen: it is
# placed anew once the window manager has framed it.
expect_on_screen() {
    local X Y W H top sw sh
    read -r sw sh < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        read -r X Y W H top < <(frame_of "$1")
        [ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $((X + W)) -le "$sw" ] && [ $((Y + H)) -le "$sh" ] \
            && return 0
        sleep 0.1
    done
    fail "the $2 window's frame $X,$Y ${W}x$H reaches beyond the ${sw}x$sh screen"
}

# The height of the main window's controls with the room kept below them
# when they are scrolled to the end: "Save config. and exit" ends at 519.
readonly CONTROLS_HEIGHT=527 WHEEL_TURNS=20

# Clicks the main window's control at $1,$2 of its unscrolled layout (in
# the program's own pixels), scrolled to the end in a window $3 high (in
# the screen's).
click_scrolled() {
    local shift=$((CONTROLS_HEIGHT - $3 / scale))
    [ "$shift" -gt 0 ] || shift=0
    click $(($1 * scale)) $((($2 - shift) * scale))
}

# Turns the mouse wheel down over the main window's left margin, where no
# control is, until its controls are scrolled to the end.
scroll_to_end() {
    xdotool mousemove --window "$main" 4 $((client_height / 2)) click --repeat "$WHEEL_TURNS" 5
    sleep 0.5
}

cd "$work"
if [ -n "$mode" ]; then
    # Under wine the dots per inch scale it.
    scaling=(QT_SCALE_FACTOR="$scale")
    [ -z "$wine_prefix" ] || scaling=()
    env "${scaling[@]}" "$program" >"$work/program.log" 2>&1 &
    app_pid=$!
    box=$(window_named '^Error$')
    expect_on_screen "$box" Error
    answer Error Return
    main=$(window_named "$MAIN_TITLE")
    expect_on_screen "$main" main
    client_height=$(xwininfo -id "$main" | awk '/Height:/ {print $2}')
    # Every field is empty: "Convert" asks for the file name (and the field
    # that wants it, at the top, scrolls into sight again).
    scroll_to_end
    click_scrolled 85 506 "$client_height"
    box=$(window_named '^Error$')
    expect_on_screen "$box" Error
    answer Error Return
    scroll_to_end
    click_scrolled 200 506 "$client_height"
    for _ in $(seq $((WAIT_SECONDS * 10))); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    ! kill -0 "$app_pid" 2>/dev/null || fail '"Save config. and exit" did not end the program'
    status=0
    wait "$app_pid" || status=$?
    app_pid=''
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
    [ -f init.cfg ] || fail '"Save config. and exit" saved no init.cfg'
    echo PASS
    exit 0
fi

"$program" >"$work/program.log" 2>&1 &
app_pid=$!

# Without init.cfg: the Error box first, before the main window.
expect_icon "$(window_named '^Error$')" Error
answer Error Return
main=$(window_named "$MAIN_TITLE")
expect_icon "$main" main
# The menu entry's StartupWMClass.
xprop -id "$main" -notype WM_CLASS | grep -q '"FTK2ZEF", "FTK2ZEF"$' \
    || fail "the main window's class is not FTK2ZEF: $(xprop -id "$main" -notype WM_CLASS)"

readonly EINPFN=(42 56) EOUTFN=(42 112) ESTARNAME=(146 329) ECOMPDESC=(146 361)
readonly EDETECTOR=(146 393) EOBSABBREV=(146 425) BSUBMIT=(85 506) BEXIT=(200 506) BHELP=(170 459)

click "${BHELP[@]}"
info=$(window_named '^Info$')
expect_icon "$info" Info
# Closed as openbox closes a window: Alt+F4.
xdotool windowactivate "$info" 2>/dev/null || true
wait_active "$info"
xdotool key alt+F4
window_gone '^Info$'

# Every field empty: the Error box about the file name.
click "${BSUBMIT[@]}"
expect_title_whole Error Return

# The overwrite question, then a run that waits for its input.
mkfifo night.dat
printf 'old\r\n' >night.txt
fill "${EINPFN[@]}" night.dat
fill "${EOUTFN[@]}" night.txt
fill "${ESTARNAME[@]}" 'CH Cyg'
fill "${ECOMPDESC[@]}" A
fill "${EDETECTOR[@]}" V
# An observer, so that "Convert" changes no field.
fill "${EOBSABBREV[@]}" AO
# "Convert" reached with Tab, the picture of the window so, and Enter on it.
xdotool key Tab Tab
read -r X Y W H top < <(frame_of "$main")
main_area="$X $Y $W $H"
settled_picture "$main_area" "$work/before.png"
xdotool key Return
expect_title_whole Warning y
# The main window is active again after the title check, and the run waits
# for its input: the window comes to look as it did before the question.
for _ in $(seq $((WAIT_SECONDS * 10))); do
    import -window root -crop "${W}x${H}+${X}+${Y}" +repage "$work/during.png"
    compare -metric AE "$work/before.png" "$work/during.png" null: 2>"$work/ae" && break
    sleep 0.1
done
compare -metric AE "$work/before.png" "$work/during.png" null: 2>"$work/ae" \
    || fail "during the run the main window showed $(cat "$work/ae") pixels of another picture" \
        "(the overwrite question still painted on it?)"
cat "$fixtures/chcyg.dat" >night.dat &
writer_pid=$!
expect_title_whole Confirm Return
wait "$writer_pid" || true
writer_pid=''

# The error report, titled after the program: a folder named init.cfg.
rm init.cfg
mkdir init.cfg
click "${BEXIT[@]}"
box_title=$(xdotool getwindowname "$(window_named '^(Ftk2zef|Error)$')")
expect_title_whole "$box_title" Return
echo PASS
