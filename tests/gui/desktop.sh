#!/usr/bin/env bash
# The real program on a real X server with a window manager (Xvfb and openbox): five starts
# leave the window where it was, and the window title is exactly the program's own.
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

# A display number no other server uses.
display=""
for n in $(seq 140 180); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "SKIP: no free display"; exit 77; }
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
export DISPLAY=$display
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
sleep 1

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
[ $fail -eq 0 ] && echo "1 passed, 0 failed"
exit $fail
