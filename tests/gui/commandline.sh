#!/usr/bin/env bash
# The command line other programs rely on, with the real program on a real X server (Xvfb and
# openbox): a commit message edited through GIT_EDITOR='vellumo --wait', with no program
# running and with one running; +LINE:COLUMN and FILE:LINE put the caret there; a waiting
# start returns when the program it waits on dies; a start on a second display gets a window
# of its own. No XDG_RUNTIME_DIR: the lock lives in the temporary folder.
# tests/gui/commandline.sh PROGRAM. Exits 77 (skipped) when a tool is missing.
set -u
program=$1
for tool in Xvfb openbox xdotool xprop git; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; [ -n "${leftover:-}" ] && kill $leftover 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
mkdir -m 700 "$work/tmp"
unset XDG_RUNTIME_DIR
export HOME="$work" XDG_CONFIG_HOME="$work/config" TMPDIR="$work/tmp" QT_QPA_PLATFORM=xcb
export GIT_AUTHOR_NAME=Tester GIT_AUTHOR_EMAIL=tester@example.org
export GIT_COMMITTER_NAME=Tester GIT_COMMITTER_EMAIL=tester@example.org

startX() { # starts a server on a free display number and prints it
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display$1" >/dev/null 2>&1 &
    for _ in $(seq 100); do [ -s "$work/display$1" ] && break; sleep 0.1; done
    [ -s "$work/display$1" ] || return 1
    echo ":$(head -n1 "$work/display$1")"
}
DISPLAY=$(startX 1) || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY
for _ in $(seq 50); do xprop -root >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
for _ in $(seq 100); do managed && break; sleep 0.1; done
managed || { echo "FAIL: openbox did not take the screen"; exit 1; }

fail=0
passed=0
check() { # check NAME CONDITION...: counts a pass or reports the failure
    local name=$1
    shift
    if "$@"; then passed=$((passed + 1)); else echo "FAIL: $name"; fail=$((fail + 1)); fi
}
window() { # window TITLE: waits for the program's window with that exact title, prints its id
    for _ in $(seq 150); do
        for id in $(xdotool search --onlyvisible --name '^Vellumo' 2>/dev/null); do
            [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && { echo "$id"; return 0; }
        done
        sleep 0.1
    done
    echo "no window \"$1\"; there are:" >&2
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        echo "  \"$(xdotool getwindowname "$w" 2>/dev/null)\"" >&2
    done
    return 1
}
running() { kill -0 "$1" 2>/dev/null; }
ended() { # ended PID: waits up to ten seconds for the process to end
    for _ in $(seq 100); do running "$1" || return 0; sleep 0.1; done
    return 1
}
typeInto() { # typeInto WINDOW TEXT FILE: types TEXT at the caret, saves, waits for FILE to hold it
    xdotool windowactivate --sync "$1" 2>/dev/null
    xdotool type --delay 20 "$2"
    xdotool key ctrl+s
    for _ in $(seq 100); do grep -qF "$2" "$3" && return 0; sleep 0.1; done
    echo "FAIL: \"$2\" was not saved to $3"
    return 1
}

repo="$work/repo"
git init -q "$repo"
msg="$repo/.git/COMMIT_EDITMSG"
commit() { # commit FILE: stages FILE and starts the commit, the editor waiting
    printf '%s\n' "$1" >"$repo/$1"
    git -C "$repo" add "$1"
    (cd "$repo" && GIT_EDITOR="'$program' --wait" git commit -q) >"$work/git.log" 2>&1 &
    gitpid=$!
}
subject() { git -C "$repo" log -1 --format=%s 2>/dev/null; }

# 1. Nothing runs: the editor comes up for the message, and the commit waits until it is
# written, saved and closed; the window stays.
commit one.txt
if id=$(window "Vellumo - $msg"); then
    sleep 1
    check "the commit did not wait for the editor" running "$gitpid"
    typeInto "$id" "first message" "$msg"
    check "the commit ended before the message was closed" running "$gitpid"
    xdotool key ctrl+F4
    check "the commit did not end when the message was closed" ended "$gitpid"
    wait "$gitpid"
    check "git commit failed: $(cat "$work/git.log")" test $? -eq 0
    check "the commit took \"$(subject)\"" test "$(subject)" = "first message"
    check "the window went with the message" window "Vellumo" >/dev/null
else
    check "no window for the first commit message" false
fi

# 2. The program runs: the message goes to its window, and closing the window (the program
# quits) counts as closing the message.
commit two.txt
if id=$(window "Vellumo - $msg"); then
    sleep 1
    check "the handed-over commit did not wait" running "$gitpid"
    typeInto "$id" "second message" "$msg"
    xdotool key alt+F4
    check "the commit did not end when the program quit" ended "$gitpid"
    wait "$gitpid"
    check "the second git commit failed: $(cat "$work/git.log")" test $? -eq 0
    check "the second commit took \"$(subject)\"" test "$(subject)" = "second message"
else
    check "no window for the second commit message" false
fi
for _ in $(seq 50); do [ -z "$(xdotool search --onlyvisible --name '^Vellumo' 2>/dev/null)" ] && break; sleep 0.1; done

# 3. The caret where the command line puts it: +LINE:COLUMN at the start, FILE:LINE handed
# over to the running program.
seq 1 300 | sed 's/^/line /' >"$work/c.txt"
seq 1 9 | sed 's/^/e /' >"$work/e.txt"
(cd "$work" && "$program" +250:3 c.txt) >"$work/c.log" 2>&1 &
cpid=$!
if id=$(window "Vellumo - $work/c.txt"); then
    typeInto "$id" "X" "$work/c.txt"
    check "+250:3 typed line 250 as \"$(sed -n 250p "$work/c.txt")\"" \
        test "$(sed -n 250p "$work/c.txt")" = "liXne 250"
    (cd "$work" && "$program" e.txt:7) >"$work/e.log" 2>&1
    check "FILE:LINE did not hand over" test $? -eq 0
    if id=$(window "Vellumo - $work/e.txt"); then
        typeInto "$id" "Y" "$work/e.txt"
        check "e.txt:7 typed line 7 as \"$(sed -n 7p "$work/e.txt")\"" \
            test "$(sed -n 7p "$work/e.txt")" = "Ye 7"
    else
        check "FILE:LINE opened no window" false
    fi
else
    check "+LINE:COLUMN showed no window" false
fi

# 4. A start waiting on the running program returns when the program dies.
"$program" --wait "$work/e.txt" >"$work/d.log" 2>&1 &
dpid=$!
sleep 1
check "the waiting start ended while its file was open" running "$dpid"
kill -9 "$cpid"
wait "$cpid" 2>/dev/null
check "the waiting start did not return when the program died" ended "$dpid"
wait "$dpid"
check "the waiting start said all was well when the program died" test $? -ne 0

# 5. Another display gets a window of its own while one runs on the first.
(cd "$work" && "$program" c.txt) >"$work/f.log" 2>&1 &
fpid=$!
window "Vellumo - $work/c.txt" >/dev/null
second=$(startX 2) || { echo "FAIL: the second Xvfb did not start"; exit 1; }
(export DISPLAY=$second; cd "$work" && exec "$program" e.txt) >"$work/g.log" 2>&1 &
gpid=$!
found=""
for _ in $(seq 100); do
    found=$(DISPLAY=$second xdotool search --onlyvisible --name "^Vellumo - $work/e.txt\$" 2>/dev/null)
    [ -n "$found" ] && break
    running "$gpid" || break
    sleep 0.1
done
check "a start on the second display showed no window there" test -n "$found"
kill "$fpid" "$gpid" 2>/dev/null

echo "$passed passed, $fail failed"
[ $fail -eq 0 ]
