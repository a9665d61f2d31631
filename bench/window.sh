#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The real game in a 1920 x 1080 Xvfb screen, driven with xdotool, measured beside reference
# programs run in the same screen in the same run; prints a table of figures and targets.
#
#   bench/window.sh [--quick | --long] [--profile] [--build DIR] [--keep DIR]
#
#   --quick    shorter intervals (about 2 minutes in all; the full run takes about 4)
#   --long     adds the 10-minute memory soak (--soak SECONDS: a soak of another length)
#   --profile  perf profiles of play and of the menu idling (needs linux-perf)
#   --build    the build folder (default: build); needs sharobros, sharobros-replay and
#              bench/{ref-hello,ref-scene,ref-ticks,first-frame}
#   --keep     keep the screenshots, the timer log, the profiles and the raw results there
#
# Exit status: 0 when every target is met, 1 when one is missed, 2 when it could not measure.
# Sound goes to SDL's dummy driver throughout. Nothing here needs GL: the game and the
# references draw however they like, the probe reads the X screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

quick=0 long=0 soak_s=600 profile=0 build="$root/build" keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --quick) quick=1 ;;
    --long) long=1 ;;
    --soak) long=1 soak_s=$2; shift ;;
    --profile) profile=1 ;;
    --build) build=$(cd "$2" && pwd); shift ;;
    --keep) keep=$2; shift ;;
    *) awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "$0"; exit 2 ;;
  esac
  shift
done

# Intervals: play in segments (new game .. give up) that end before the first hooligan walks
# off the screen (about 19 s into a game). The idle menu over a longer time: its cost in one
# second moves between 0.2 and 0.45 % of a core here, with the machine's cost of a wake, so a
# few seconds measure the minute's luck more than the game.
if [ $quick = 1 ]; then
  segments=2 segment_s=10 menu_s=20 starts=3
else
  segments=4 segment_s=15 menu_s=30 starts=5
fi

game=$build/sharobros
replay=$build/sharobros-replay
for f in "$game" "$replay" "$build/bench/ref-hello" "$build/bench/ref-scene" \
  "$build/bench/first-frame" "$build/bench/ref-ticks"; do
  [ -x "$f" ] || { echo "window.sh: $f missing: build first" >&2; exit 2; }
done
for tool in Xvfb xdotool import convert identify fc-match python3; do
  command -v $tool >/dev/null || { echo "window.sh: no $tool: run scripts/install-deps" >&2; exit 2; }
done
if [ $profile = 1 ] && ! command -v perf >/dev/null; then
  echo "window.sh: --profile needs perf (linux-perf)" >&2
  exit 2
fi

work=$(mktemp -d)
xpid="" gpid="" rpid="" wxpid="" wpid=""
cleanup() {
  [ -n "$wpid" ] && kill "$wpid" 2>/dev/null
  [ -n "$wxpid" ] && kill "$wxpid" 2>/dev/null
  [ -n "$gpid" ] && kill -CONT "$gpid" 2>/dev/null && kill -KILL "$gpid" 2>/dev/null
  [ -n "$rpid" ] && kill "$rpid" 2>/dev/null
  [ -n "$xpid" ] && kill "$xpid" 2>/dev/null
  if [ -n "$keep" ]; then mkdir -p "$keep" && cp -r "$work"/. "$keep"/; fi
  rm -rf "$work"
}
trap cleanup EXIT
results=$work/results
: >"$results"
note() { echo "$1=$2" >>"$results"; }
say() { echo "[$(date +%T)] $*" >&2; }

export SDL_AUDIODRIVER=dummy
font=$(fc-match -f '%{file}' 'DejaVu Sans')

# ---- the screen -----------------------------------------------------------------------
W=1920 H=1080
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
Xvfb ":$n" -screen 0 ${W}x${H}x24 -nolisten tcp -noreset -br >/dev/null 2>&1 &
xpid=$!
export DISPLAY=":$n"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
xdotool getdisplaygeometry >/dev/null || { echo "window.sh: Xvfb did not start" >&2; exit 2; }

# The logical 800 x 600 screen on the display: scale 1.8, 240 pixels of bar each side.
dev() { python3 -c "s=min($W/800,$H/600);print(round(($W-800*s)/2+$1*s),round(($H-600*s)/2+$2*s))"; }
# A square in the middle of the screen: the greeting box covers it, as does ref-hello's text.
probe_box="$((W / 2 - 40)) $((H / 2 - 10)) 80 20"

# CPU time of a process (its threads now) in nanoseconds, from the scheduler's own account: the
# clock ticks of /proc/PID/stat are a tenth of a per cent over ten seconds, as coarse as the
# figures measured. Wall time in seconds.
cpu_ns() { cat "/proc/$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }
wall() { date +%s.%N; }
# Times the main thread of a process went to sleep and was woken.
wakes() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
# Percent of a core used by the processes $2... over the next $1 seconds, while $run_meanwhile
# (a function name, or empty) runs; then the wakes a second of the first one's main thread.
declare -A t0
measure_cpu() {
  local seconds=$1 pid w0 w1 k0
  shift
  w0=$(wall)
  k0=$(wakes "$1")
  for pid in "$@"; do t0[$pid]=$(cpu_ns "$pid"); done
  if [ -n "${run_meanwhile:-}" ]; then $run_meanwhile "$seconds"; else sleep "$seconds"; fi
  w1=$(wall)
  for pid in "$@"; do
    awk -v a="${t0[$pid]}" -v b="$(cpu_ns "$pid")" -v w0="$w0" -v w1="$w1" \
      'BEGIN { printf "%.3f ", (b - a) / 1e9 / (w1 - w0) * 100 }'
  done
  awk -v a="$k0" -v b="$(wakes "$1")" -v w0="$w0" -v w1="$w1" \
    'BEGIN { printf "%.1f\n", (b - a) / (w1 - w0) }'
}
# Moves the mouse along the bottom now and then, as a player does, for $1 seconds.
player() {
  local end i=0
  end=$(awk -v s="$(wall)" -v d="$1" 'BEGIN { printf "%.3f", s + d }')
  while awk -v e="$end" -v n="$(wall)" 'BEGIN { exit !(n < e) }'; do
    xdotool mousemove $((400 + (i * 377) % 1100)) 900
    i=$((i + 1))
    sleep 1
  done
}
# Waits until the condition command "$@" holds, for at most $timeout seconds.
wait_for() {
  local what=$1
  shift
  for _ in $(seq $((timeout * 20))); do "$@" && return 0; sleep 0.05; done
  echo "window.sh: timed out waiting for $what" >&2
  exit 2
}
timeout=20
screen_hash() { import -window root -depth 8 rgb:- | md5sum | cut -c1-32; }

# ---- start-up: the greeting box vs ref-hello, alternating --------------------------------
say "start-up, $starts runs each"
fresh_data() { rm -rf "$work/data" && cp -r "$root/data" "$work/data" && rm -f "$work/data/kvor.dat"; }
startup="" startup_ref=""
for _ in $(seq "$starts"); do
  fresh_data
  startup+="$(cd "$work/data" && "$build/bench/first-frame" $probe_box -- "$game") "
  startup_ref+="$("$build/bench/first-frame" $probe_box -- "$build/bench/ref-hello" "$font") "
  wait_for "a black screen" bash -c "[ \"\$(import -window root -format '%[fx:maxima.intensity]' info:)\" = 0 ]"
done
note startup "$startup"
note startup_ref "$startup_ref"

# ---- the game: greeting, menu -----------------------------------------------------------
# Starts the game with a fresh data folder and closes its greeting; $1 names the timer log,
# or is empty for none. The menu idles without a log, as a player runs the game: a line a
# tick, written to a file, costs a third of the idle menu's time.
to_menu() {
  fresh_data
  (cd "$work/data" && if [ -n "$1" ]; then export SHAROBROS_TIMER_LOG=$1; fi && exec "$game") \
    >>"$work/game.out" 2>&1 &
  gpid=$!
  "$build/bench/first-frame" --timeout $timeout $probe_box >/dev/null
  win=$(timeout $timeout xdotool search --sync --classname sharobros | head -n 1)
  xdotool windowfocus "$win" 2>/dev/null || true
  greeting=$(screen_hash)
  xdotool key Return
  wait_for "the menu" menu_up
}
menu_up() { local h; h=$(screen_hash); [ "$h" != "$greeting" ] && sleep 0.3 && [ "$h" = "$(screen_hash)" ]; }
read -r exx exy < <(dev 400 500)   # ВЫХОД
# Leave by ВЫХОД, as a player does.
leave() {
  xdotool mousemove "$exx" "$exy" click 1
  for _ in $(seq 100); do kill -0 "$gpid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$gpid" 2>/dev/null; then
    echo "window.sh: the game did not end on ВЫХОД" >&2
    kill -KILL "$gpid"
  fi
  gpid=""
}

: >"$work/game.out"
to_menu ""
import -window root "$work/menu-${W}x${H}.png"

say "menu idle, $menu_s s"
# The floor beside it, measured over the same seconds: a program that only wakes at the idle
# game's times. The machine's cost of a wake drifts by half from minute to minute.
"$build/bench/ref-ticks" &
rpid=$!
sleep 1
read -r cpu_menu c wakes_menu < <(measure_cpu "$menu_s" "$gpid" "$rpid")
note cpu_menu "$cpu_menu"
note cpu_menu_ref "$c"
note wakes_menu "$wakes_menu"
if [ $profile = 1 ]; then
  say "profiling the menu idling"
  perf record -q -g -p "$gpid" -o "$work/menu.perf" -- sleep "$menu_s" 2>/dev/null
fi
leave
kill "$rpid"
rpid=""

log=$work/timers.log
to_menu "$log"

# ---- play: segments from a new game to giving up ----------------------------------------
lines() { wc -l <"$log"; }
ballflight_count() { grep -c '^BALLTIM ' "$log" || true; }
# BALLTIM runs from the level's loading until the game window closes.
in_play() { [ "$(tail -n 40 "$log" | grep -c '^BALLTIM ')" -gt 0 ] && [ "$(ballflight_count)" -gt "$before" ]; }
out_of_play() { local a; a=$(ballflight_count); sleep 0.3; [ "$a" = "$(ballflight_count)" ]; }
read -r ngx ngy < <(dev 400 150)   # НОВАЯ ИГРА
new_game() {
  before=$(ballflight_count)
  xdotool mousemove "$ngx" "$ngy" click 1
  wait_for "a new game" in_play
  sleep 0.5
}
give_up() {
  xdotool key alt+F4
  wait_for "the menu after giving up" out_of_play
}

say "play, $segments x $segment_s s"
run_meanwhile=player
segs="" sum_game=0 sum_x=0 sum_k=0
for s in $(seq "$segments"); do
  new_game
  if [ "$s" = "$segments" ]; then
    # A 200 ms stall of the whole program: every timer is late once, and then on time.
    first=$(lines)
    sleep 0.3
    kill -STOP "$gpid"
    sleep 0.2
    kill -CONT "$gpid"
    sleep 0.3
    note stall_segment "$first:$(lines)"
  fi
  first=$(lines)
  read -r c x k < <(measure_cpu "$segment_s" "$gpid" "$xpid")
  segs+="${segs:+,}$first:$(lines)"
  sum_game=$(awk -v a="$sum_game" -v b="$c" 'BEGIN { print a + b }')
  sum_x=$(awk -v a="$sum_x" -v b="$x" 'BEGIN { print a + b }')
  sum_k=$(awk -v a="$sum_k" -v b="$k" 'BEGIN { print a + b }')
  if [ "$s" = "$segments" ]; then
    note hwm_mb "$(awk '/VmHWM/ { print $2 / 1024 }' "/proc/$gpid/status")"
    import -window root "$work/play-${W}x${H}.png"
  fi
  give_up
done
if [ $profile = 1 ]; then
  say "profiling play"
  new_game
  player "$segment_s" &
  perf record -q -g -p "$gpid" -o "$work/play.perf" -- sleep "$segment_s" 2>/dev/null
  wait $!
  give_up
fi
run_meanwhile=""
note play_segments "$segs"
note timer_log "$log"
note cpu_play "$(awk -v a="$sum_game" -v n="$segments" 'BEGIN { print a / n }')"
note cpu_play_x "$(awk -v a="$sum_x" -v n="$segments" 'BEGIN { print a / n }')"
note wakes_play "$(awk -v a="$sum_k" -v n="$segments" 'BEGIN { print a / n }')"

# ---- the memory soak: play on for ten minutes, VmRSS every 10 s --------------------------
if [ $long = 1 ]; then
  say "memory soak, $soak_s s"
  rss="" start=$SECONDS last=-10
  while [ $((SECONDS - start)) -lt "$soak_s" ]; do
    new_game
    for _ in $(seq "$segment_s"); do
      if [ $((SECONDS - last)) -ge 10 ]; then
        last=$SECONDS
        rss+="$(awk '/VmRSS/ { print $2 / 1024 }' "/proc/$gpid/status") "
      fi
      xdotool mousemove $((400 + RANDOM % 1100)) 900
      sleep 1
    done
    give_up
  done
  note rss_mb "$rss"
  note rss_per_minute 6
  note soak_minutes "$(awk -v s="$soak_s" 'BEGIN { print s / 60 }')"
fi

# GL, EGL and Mesa's drivers among what the process has mapped ("none" when none).
gl_libraries() {
  local gl
  gl=$(grep -oE '[^ /]*(lib(EGL|GL|GLX|GLES[^/ ]*|glapi|vulkan)[^/ ]*\.so[^ ]*|_dri\.so)' \
    "/proc/$1/maps" | sort -u | tr '\n' ' ')
  echo "${gl:-none}"
}
note gl_x11 "$(gl_libraries "$gpid")"

leave

# ---- the Wayland window: menu idle and play again, as a client of weston ----------------
# weston (its X11 backend, pixman) fills a second Xvfb screen of the same size; the game has
# only WAYLAND_DISPLAY, and the pointer and keys go to weston's window, which hands them on.
if command -v weston >/dev/null; then
  say "the Wayland window: menu idle $menu_s s, play $segments x $segment_s s"
  m=$((n + 1))
  while [ -e "/tmp/.X11-unix/X$m" ] || [ -e "/tmp/.X$m-lock" ]; do m=$((m + 1)); done
  Xvfb ":$m" -screen 0 ${W}x${H}x24 -nolisten tcp -noreset -br >/dev/null 2>&1 &
  wxpid=$!
  x_display=$DISPLAY
  export DISPLAY=":$m"
  wait_for "the second Xvfb" bash -c "xdotool getdisplaygeometry >/dev/null 2>&1"
  mkdir -m 700 "$work/runtime"
  XDG_RUNTIME_DIR="$work/runtime" weston --backend=x11-backend.so --use-pixman --width=$W \
    --height=$H --socket=wayland-bench --idle-time=0 >"$work/weston.log" 2>&1 &
  wpid=$!
  wait_for "weston" test -S "$work/runtime/wayland-bench"
  # weston's pointer put where the X server has it (tests/display-lib.sh says why).
  xdotool mousemove $((W - 1)) $((H - 1)) mousemove 0 0
  # As on X11: the menu idles in a game with no timer log, play runs in one with it.
  wayland_to_menu() {
    fresh_data
    (cd "$work/data" && if [ -n "$1" ]; then export SHAROBROS_TIMER_LOG=$1; fi &&
      XDG_RUNTIME_DIR="$work/runtime" WAYLAND_DISPLAY=wayland-bench exec env -u DISPLAY \
        "$game") >>"$work/game-wayland.out" 2>&1 &
    gpid=$!
    "$build/bench/first-frame" --timeout $timeout $probe_box >/dev/null
    # The keys reach weston's window, under the pointer, without moving the X focus, which
    # would take the keyboard from the game (tests/xvfb-e2e.sh says why).
    # The pointer over the game first (weston draws it into the screen), so the greeting's
    # hash holds it; the Return is pressed again should the surface not have had the keyboard
    # yet.
    xdotool mousemove $((W / 2)) $((H / 4))
    sleep 0.3
    greeting=$(screen_hash)
    for _ in 1 2 3; do
      xdotool key Return
      for _ in $(seq 20); do [ "$(screen_hash)" != "$greeting" ] && break 2; sleep 0.1; done
    done
    wait_for "the menu" menu_up
  }
  : >"$work/game-wayland.out"
  wayland_to_menu ""
  import -window root "$work/menu-wayland-${W}x${H}.png"
  DISPLAY=$x_display "$build/bench/ref-ticks" &
  rpid=$!
  sleep 1
  read -r c x r k < <(measure_cpu "$menu_s" "$gpid" "$wpid" "$rpid")
  note cpu_menu_wl "$c"
  note cpu_menu_wl_ref "$r"
  note wakes_menu_wl "$k"
  kill "$rpid"
  rpid=""
  if [ $profile = 1 ]; then
    say "profiling the Wayland menu idling"
    perf record -q -g -p "$gpid" -o "$work/menu-wayland.perf" -- sleep "$menu_s" 2>/dev/null
  fi
  note cpu_menu_weston "$x"
  leave
  log=$work/timers-wayland.log
  wayland_to_menu "$log"
  run_meanwhile=player
  sum_game=0 sum_x=0 sum_k=0
  for s in $(seq "$segments"); do
    new_game
    read -r c x k < <(measure_cpu "$segment_s" "$gpid" "$wpid")
    sum_game=$(awk -v a="$sum_game" -v b="$c" 'BEGIN { print a + b }')
    sum_x=$(awk -v a="$sum_x" -v b="$x" 'BEGIN { print a + b }')
    sum_k=$(awk -v a="$sum_k" -v b="$k" 'BEGIN { print a + b }')
    [ "$s" != "$segments" ] || note gl_wayland "$(gl_libraries "$gpid")"
    give_up
  done
  run_meanwhile=""
  note cpu_play_wl "$(awk -v a="$sum_game" -v n="$segments" 'BEGIN { print a / n }')"
  note cpu_play_weston "$(awk -v a="$sum_x" -v n="$segments" 'BEGIN { print a / n }')"
  note wakes_play_wl "$(awk -v a="$sum_k" -v n="$segments" 'BEGIN { print a / n }')"
  leave
  kill "$wpid" "$wxpid"
  wpid="" wxpid=""
  export DISPLAY=$x_display
fi

# ---- the reference scene, measured the same way ------------------------------------------
say "reference scene, $((segments * segment_s)) s"
"$build/bench/ref-scene" "$root/data/img/dramt.jpg" "$root/assets/hooligan.bmp" \
  "$root/assets/ball.jpg" "$font" >"$work/ref-scene.out" 2>&1 &
rpid=$!
"$build/bench/first-frame" --timeout $timeout $probe_box >/dev/null
sleep 1
read -r c x _ < <(measure_cpu $((segments * segment_s)) "$rpid" "$xpid")
kill "$rpid"
wait "$rpid" || true
rpid=""
note cpu_play_ref "$c"
note cpu_play_ref_x "$x"
note ref_renderer "$(sed -n 's/^renderer //p' "$work/ref-scene.out")"

# ---- sharpness: the real window vs the 800 x 600 shot stretched by 1.8 ---------------------
say "sharpness"
fresh_data
printf 'key Enter\nshot %s\n' "$work/menu-800x600.png" >"$work/shot.replay"
(cd "$work/data" && "$replay" "$work/shot.replay" >/dev/null)
convert "$work/menu-800x600.png" -filter Triangle -resize 1440x1080\! "$work/menu-stretched.png"
note sharp_game "$(python3 "$root/bench/window_figures.py" sharpness "$work/menu-${W}x${H}.png")"
note sharp_ref "$(python3 "$root/bench/window_figures.py" sharpness "$work/menu-stretched.png")"

# ---- a background decoded, scaled and first drawn, vs libjpeg-turbo alone ----------------
# Two Google Benchmarks of sharobros_bench, both on data/img/dramt.jpg: BackgroundFirstDrawn
# (decoded, scaled to the 1440 x 1080 it shows at on a 1920 x 1080 display, drawn into the
# screen) and BackgroundDecodedByLibjpeg (libjpeg-turbo decoding the same file alone).
bench_bin=$build/bench/sharobros_bench
if [ -x "$bench_bin" ] && "$bench_bin" --benchmark_list_tests | grep -qx BackgroundFirstDrawn; then
  say "background first draw"
  "$bench_bin" --benchmark_filter='^Background(FirstDrawn|DecodedByLibjpeg)$' \
    --benchmark_format=json >"$work/background.json"
  python3 - "$work/background.json" >>"$results" <<'EOF'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]}
ms = lambda b: b["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1, "s": 1e3}[b["time_unit"]]
print("background_ms=%.3f" % ms(runs["BackgroundFirstDrawn"]))
print("jpeg_ms=%.3f" % ms(runs["BackgroundDecodedByLibjpeg"]))
EOF
fi

# ---- the table, and the profiles ---------------------------------------------------------
echo
echo "Sharobros in a ${W}x${H} Xvfb screen ($( [ $quick = 1 ] && echo quick || echo full ) run;" \
  "reference scene renderer: $(sed -n 's/^ref_renderer=//p' "$results"))"
status=0
python3 "$root/bench/window_figures.py" report "$results" || status=$?
if [ $profile = 1 ]; then
  for p in play menu; do
    for sort in dso dso,sym; do
      echo
      echo "Where the game's time goes ($p), by $sort (perf; [JIT] is code made at run time):"
      perf report -i "$work/$p.perf" --stdio --no-children -g none --sort "$sort" 2>/dev/null |
        grep '%' | grep -v '^#' | head -n 12
    done
  done
fi
exit $status
