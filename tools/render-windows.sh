#!/usr/bin/env bash
# Renders the program's windows to PNG files under a virtual X server, on a program directory
# seeded with the sample estimates:
#   tools/render-windows.sh SEED SCREENSHOTS SAMPLES.csv OUTDIR [EXPECTED.png ...]
# SEED and SCREENSHOTS are the built vendaro-seed and vendaro-screenshots. Each EXPECTED picture
# must come out, else the run fails: the build of the manual uses this to never ship a manual
# with a picture missing.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: $0 SEED SCREENSHOTS SAMPLES.csv OUTDIR [EXPECTED.png ...]" >&2; exit 2; }
seed=$(realpath "$1") screenshots=$(realpath "$2") samples=$(realpath "$3") out=$(realpath -m "$4")
shift 4
for tool in xvfb-run xauth openbox; do
  command -v "$tool" > /dev/null || { echo "$0: $tool is missing (tools/install-deps.sh installs it)" >&2; exit 1; }
done
program=$(mktemp -d)
trap 'rm -rf "$program"' EXIT
mkdir -p "$out"
for picture in "$@"; do rm -f "$out/$picture"; done
(cd "$program" && "$seed" "$samples" > /dev/null)
# A window manager runs beside the program, so that a maximized window fills the screen.
(cd "$program" && VENDARO_TODAY=2026-12-10 XDG_CONFIG_HOME="$program/config" XDG_RUNTIME_DIR="$program" \
   xvfb-run -a -s "-screen 0 1280x1024x24" \
   sh -c 'openbox > /dev/null 2>&1 & wm=$!; "$0" "$1"; rc=$?; kill $wm; exit $rc' "$screenshots" "$out")
missing=()
for picture in "$@"; do
  [ -s "$out/$picture" ] || missing+=("$picture")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "$0: these pictures were not rendered: ${missing[*]}" >&2
  exit 1
fi
