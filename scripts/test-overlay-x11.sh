#!/usr/bin/env bash
# Overlay mode on a real X11 desktop: the planner under Xvfb with the openbox window manager, a private
# home, signed in as a guest, enters overlay mode with Control+Alt+O and is checked from outside with
# xprop, xwininfo and xdotool:
#   - below a normal window in _NET_CLIENT_LIST_STACKING, also after that window is raised;
#   - off the task bar, on every workspace, without a frame, in the same place and size;
#   - every control of the app bar and the month header takes the pointer (the hit-test mask);
#   - Ctrl+Shift+C (the global hot key) turns click-through on: the pointer over the planner is over
#     the desktop beneath, and off again;
#   - leaving overlay mode gives back the frame, the size, the task-bar button and normal stacking.
# Usage: scripts/test-overlay-x11.sh BUILD_DIR
set -euo pipefail
build=${1:-build}
program="$build/bin/lumaplan"
for tool in Xvfb openbox xdotool xprop xwininfo xclock; do
  if ! command -v "$tool" >/dev/null; then echo "test-overlay-x11: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; fi
done
[ -x "$program" ] || { echo "test-overlay-x11: $program is not built" >&2; exit 1; }

work=$(mktemp -d /tmp/lumaplan-overlay-x11.XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

failures=0
check() {  # check DESCRIPTION COMMAND...
  if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; failures=$((failures + 1)); fi
}
wait_for() {  # wait_for COMMAND... (up to 10 s)
  for _ in $(seq 100); do "$@" && return 0; sleep 0.1; done
  return 1
}
clients() { xprop -root _NET_CLIENT_LIST 2>/dev/null | sed -n 's/.*# //p' | tr -d ','; }
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -n 's/.*# //p' | tr -d ','; }
# Position of a window id in the stacking order, bottom first.
stack_index() { stacking | tr ' ' '\n' | grep -n -x "$(printf '0x%x' "$1")" | cut -d: -f1; }
state() { xprop -id "$1" _NET_WM_STATE; }
geometry() { xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x","y" "w"x"h}'; }
frame() { xprop -id "$1" _NET_FRAME_EXTENTS | sed 's/.*= //'; }
under_pointer() { xdotool mousemove "$1" "$2" sleep 0.2 getmouselocation --shell | sed -n 's/^WINDOW=//p'; }
# The top-level window (the window manager's frame) that holds a client.
toplevel() {
  local w=$1 parent
  while :; do
    parent=$(xwininfo -children -id "$w" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
    [ "$((parent))" = "$(( $(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p') ))" ] && { echo "$((w))"; return; }
    w=$parent
  done
}

"$program" >"$work/planner.log" 2>&1 &
pids+=($!)
planner_pid=$!
wait_for sh -c "xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q \"# 0x\"" || { echo "test-overlay-x11: the planner did not open a window" >&2; cat "$work/planner.log" >&2; exit 1; }
W=$(( $(clients | awk '{print $1}') ))
# The PC link page: "게스트로 사용" (once the page is up), then "계속하기" in its confirmation.
two_clients() { test "$(xprop -root _NET_CLIENT_LIST | tr , '\n' | wc -l)" -ge 2; }
for _ in $(seq 20); do
  xdotool mousemove --window "$W" 570 492 click 1
  sleep 1
  two_clients && break
done
D=$(( $(clients | awk '{print $NF}') ))
xdotool mousemove --window "$D" 287 137 click 1
sleep 3

before=$(geometry "$W")
framed=$(frame "$W")
# Control+Alt+O on the home page.
xdotool mousemove --window "$W" 450 60 click 1 sleep 0.3 key ctrl+alt+o
wait_for sh -c "xprop -id $W _NET_WM_STATE | grep -q _NET_WM_STATE_BELOW" || true
sleep 1  # the frameless step follows 300 ms after entering
check "overlay: below other windows (_NET_WM_STATE_BELOW)" sh -c "xprop -id $W _NET_WM_STATE | grep -q BELOW"
check "overlay: off the task bar" sh -c "xprop -id $W _NET_WM_STATE | grep -q SKIP_TASKBAR"
check "overlay: on every workspace" sh -c "xprop -id $W _NET_WM_DESKTOP | grep -q 4294967295"
check "overlay: no frame (was $framed)" test "$(frame "$W")" = "0, 0, 0, 0"
check "overlay: same place and size ($before)" test "$(geometry "$W")" = "$before"
# Every control of the app bar and the month header takes the pointer (places in the 900 x 600 window).
top=$(toplevel "$W")
read -r ox oy < <(geometry "$W" | tr ',' ' ' | awk '{print $1, $2}')
for control in "person 34 27" "opacity slider 690 27" "mouse 822 27" "exit 864 27" "previous month 49 71" \
               "today 91 71" "month title 238 73" "next month 425 71"; do
  read -r -a words <<<"$control"
  x=${words[-2]} y=${words[-1]} name=${control% * *}
  check "overlay: the $name control takes the pointer" test "$(under_pointer $((ox + x)) $((oy + y)))" = "$top"
done

xclock -geometry 300x300+300+200 >/dev/null 2>&1 &
pids+=($!)
wait_for two_clients || true
C=$(( $(clients | tr ' ' '\n' | grep -v -x "$(printf '0x%x' "$W")" | tail -1) ))
sleep 0.5
check "overlay: below the clock in _NET_CLIENT_LIST_STACKING" test "$(stack_index "$W")" -lt "$(stack_index "$C")"
xdotool windowraise "$C" windowactivate "$C" 2>/dev/null || true
xdotool windowraise "$W" 2>/dev/null || true
sleep 1.2  # and the z-order watcher's 800 ms
check "overlay: still below after raising" test "$(stack_index "$W")" -lt "$(stack_index "$C")"

# A point of the planner that the clock does not cover.
read -r wx wy < <(geometry "$W" | tr ',' ' ' | awk '{print $1+850, $2+400}')
check "overlay: the planner takes the pointer" test "$(under_pointer "$wx" "$wy")" = "$top"
xdotool key ctrl+shift+c
wait_for sh -c "grep -q 'click-through ON applied' '$work/planner.log'" || true
sleep 0.5
check "click-through: Ctrl+Shift+C lets the pointer reach the desktop" test "$(under_pointer "$wx" "$wy")" != "$top"
xdotool key ctrl+shift+c
wait_for sh -c "grep -q 'click-through OFF applied' '$work/planner.log'" || true
sleep 0.5
check "click-through: Ctrl+Shift+C again takes the pointer back" test "$(under_pointer "$wx" "$wy")" = "$top"

# Leaving: Control+Alt+O again, the keyboard taken by a click on the app bar (the translucent gaps
# between the cards let clicks through now).
xdotool mousemove --window "$W" 450 27 click 1 sleep 0.3 key ctrl+alt+o
wait_for sh -c "! xprop -id $W _NET_WM_STATE | grep -q BELOW" || true
sleep 1
check "normal: framed again" test "$(frame "$W")" = "$framed"
check "normal: same place and size" test "$(geometry "$W")" = "$before"
check "normal: on the task bar, not below" sh -c "! xprop -id $W _NET_WM_STATE | grep -q -e SKIP_TASKBAR -e BELOW"
check "normal: above the clock again" test "$(stack_index "$W")" -gt "$(stack_index "$C")"

kill "$planner_pid" 2>/dev/null || true
if [ "$failures" -ne 0 ]; then
  echo "test-overlay-x11: $failures check(s) failed; the planner's log:" >&2
  grep -E '오버레이|일반 모드|click-through|setClickThrough|hotkey|❌|⚠️' "$work/planner.log" >&2 || true
  exit 1
fi
echo "test-overlay-x11: all checks passed"
