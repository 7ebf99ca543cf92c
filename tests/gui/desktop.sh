#!/usr/bin/env bash
# The real program on a real X server with a window manager (Xvfb and openbox): five starts
# leave the window where it was, and the window title is exactly the program's own; a file
# changed by another program is offered once, and No keeps the user's text.
# tests/gui/desktop.sh PROGRAM. Exits 77 (skipped) when Xvfb or openbox is missing.
set -u
program=$1
for tool in Xvfb openbox xdotool xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/runtime"
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=xcb

# The server picks a display number no other server uses and writes it to the file.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
# A window manager that has taken the screen names its check window on the root window.
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 100); do managed && break; sleep 0.1; done
managed || { echo "FAIL: openbox did not take the screen"; exit 1; }

printf 'one\n' > "$work/a.txt"
fail=0
expected="Vellumo - $work/a.txt"
window() { # waits for the program's window with its full title, prints its id
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name '^Vellumo' 2>/dev/null); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$expected" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
ini="$XDG_CONFIG_HOME/Zentaro/Vellumo.ini"
first=""
for run in 1 2 3 4 5; do
    "$program" "$work/a.txt" >"$work/run$run.log" 2>&1 &
    pid=$!
    if ! id=$(window); then
        echo "FAIL: start $run shows no window titled \"$expected\"; windows:"
        for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
            echo "  \"$(xdotool getwindowname "$w" 2>/dev/null)\""
        done
        cat "$work/run$run.log"
        exit 1
    fi
    # Closed as a user closes it, so that it stores its placement.
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$id" 2>/dev/null
        xdotool key alt+F4
        for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
        kill -0 "$pid" 2>/dev/null || break
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "FAIL: start $run did not close"
        kill "$pid"
        exit 1
    fi
    wait "$pid" 2>/dev/null
    place=$(grep -E '^(Left|Top)=' "$ini" | tr '\n' ' ')
    [ -z "$first" ] && first=$place
    if [ "$place" != "$first" ]; then
        echo "FAIL: start $run stored $place, the first $first"
        fail=1
    fi
done

# Another program changes the open file while the user has edits. Switching back asks; No
# keeps the edits, and the window manager's activation when the question closes must not ask
# again. Only a further change does.
visible() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
waitFor() { # waits until the window titled $1 is shown (present) or gone (absent)
    for _ in $(seq 150); do
        if [ -n "$(visible "$1")" ]; then [ "$2" = present ] && return 0
        else [ "$2" = absent ] && return 0; fi
        sleep 0.1
    done
    return 1
}
switchAwayAndBack() { # long enough away for the toolkit to see the program inactive
    xdotool windowminimize --sync "$id" 2>/dev/null
    sleep 1
    xdotool windowactivate --sync "$id" 2>/dev/null
}
"$program" "$work/a.txt" >"$work/changed.log" 2>&1 &
pid=$!
if ! id=$(window); then
    echo "FAIL: the start to edit shows no window"
    exit 1
fi
xdotool windowactivate --sync "$id"
xdotool type --delay 20 "mine "
expected="Vellumo - $work/a.txt *"
window >/dev/null || { echo "FAIL: typing did not mark the document modified"; fail=1; }
printf 'theirs\n' > "$work/a.txt"
switchAwayAndBack
if ! waitFor "File Changed" present; then
    echo "FAIL: switching back after the change did not ask"
    fail=1
fi
xdotool key n
waitFor "File Changed" absent || { echo "FAIL: No did not close the question"; fail=1; }
sleep 2 # the activation that closing the question brings has come and gone
if [ -n "$(visible "File Changed")" ]; then
    echo "FAIL: No brought the question back"
    xdotool key Escape
    fail=1
fi
switchAwayAndBack
sleep 2
if [ -n "$(visible "File Changed")" ]; then
    echo "FAIL: the declined version was asked about again"
    xdotool key Escape
    fail=1
fi
window >/dev/null || { echo "FAIL: No did not keep the user's text"; fail=1; }
printf 'theirs again\n' > "$work/a.txt"
switchAwayAndBack
if waitFor "File Changed" present; then
    xdotool key y # load it: the edits go
    expected="Vellumo - $work/a.txt"
    window >/dev/null || { echo "FAIL: Yes did not load the changed version"; fail=1; }
else
    echo "FAIL: a further change was not asked about"
    fail=1
fi
xdotool windowactivate --sync "$id" 2>/dev/null
xdotool key alt+F4
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the edited start did not close"
    kill "$pid"
    fail=1
fi

[ $fail -eq 0 ] && echo "2 passed, 0 failed"
exit $fail
