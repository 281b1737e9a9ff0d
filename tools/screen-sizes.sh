#!/usr/bin/env bash
# Pictures of the real program as it first opens on three common screens (1366x768, the usual
# office laptop; 1280x1024; 1920x1080), each in an X server of that size with a window manager:
#   tools/screen-sizes.sh VENDARO SEED SAMPLES.csv OUTDIR
# Each picture is the whole screen, so a window that does not fit shows cut off.
set -euo pipefail
[ $# -eq 4 ] || { echo "usage: $0 VENDARO SEED SAMPLES.csv OUTDIR" >&2; exit 2; }
vendaro=$(realpath "$1") seed=$(realpath "$2") samples=$(realpath "$3") out=$(realpath -m "$4")
mkdir -p "$out"
for size in 1366x768 1280x1024 1920x1080; do
  program=$(mktemp -d)
  (cd "$program" && "$seed" "$samples" > /dev/null && printf '%s\r\n' '株式会社サンプル自動車' > User.INI)
  (cd "$program" && VENDARO_TODAY=2026-12-10 XDG_CONFIG_HOME="$program/config" XDG_RUNTIME_DIR="$program" \
     xvfb-run -a -s "-screen 0 ${size}x24" sh -c '
       openbox > /dev/null 2>&1 & wm=$!
       "$0" > "$2/vendaro.log" 2>&1 & app=$!
       # The main window shown, then the frame the window manager gives it and the first tick.
       xdotool search --sync --onlyvisible --name "^Vendaro For Win32$" > /dev/null
       sleep 2
       import -window root "$1"
       kill $app $wm 2> /dev/null; wait $app 2> /dev/null; exit 0' \
       "$vendaro" "$out/main-window-$size.png" "$program")
  rm -rf "$program"
done
