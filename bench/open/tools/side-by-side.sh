#!/bin/bash
# The open benchmark side by side with its peers on this machine:
#   bench/open/tools/side-by-side.sh BUILD [RUNS]
# writes the 2M-triangle torus and the 1M-triangle stepped grid (binary STL, smooth and nearly
# all hard edges) and the pin-socket STEP solid into $TMPDIR (once), then times, runs alternated
# (paired-time, RUNS each, 5 by default), start to one 1000 x 800 frame: bvx-open-bench against
# f3d on each mesh, and against freecadcmd importing and tessellating the socket. f3d, FreeCAD, time and bc are the benchmark's own: install them by
# hand (apt-get install f3d freecad time bc); the script skips a peer that is missing. f3d
# needs a display (DISPLAY, e.g. Xvfb).
set -eu
build=$(cd "${1:?usage: side-by-side.sh BUILD [RUNS]}" && pwd)
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# paired-time: PAIRED_TIME, else shared/tools/ in a folder above the checkout, else on PATH.
paired=${PAIRED_TIME:-}
dir=$here
while [ -z "$paired" ] && [ "$dir" != / ]; do
    dir=$(dirname "$dir")
    [ -x "$dir/shared/tools/paired-time" ] && paired=$dir/shared/tools/paired-time
done
[ -n "$paired" ] || paired=$(command -v paired-time || true)
[ -n "$paired" ] || { echo "side-by-side: paired-time not found (set PAIRED_TIME)" >&2; exit 2; }
tmp=${TMPDIR:-/tmp}/bvx-open-side-by-side
mkdir -p "$tmp"
[ -f "$tmp/torus.stl" ] || "$build/bench/bvx-open-fixture" stl "$tmp/torus.stl"
[ -f "$tmp/stepped.stl" ] || "$build/bench/bvx-open-fixture" stepped "$tmp/stepped.stl"
[ -f "$tmp/socket.step" ] || "$build/bench/bvx-open-fixture" socket "$tmp/socket.step"
bench=("$build/bench/bvx-open-bench" --size 1000x800)

echo "== phases"
"${bench[@]}" "$tmp/torus.stl" | grep -v -i opengl
"${bench[@]}" "$tmp/stepped.stl" | grep -v -i opengl
"${bench[@]}" "$tmp/socket.step" | grep -v -i opengl

if command -v f3d >/dev/null; then
    for mesh in torus stepped; do
        echo "== $mesh STL: bvx-open-bench (A) and f3d (B)"
        "$paired" -n "$runs" -- "${bench[@]}" "$tmp/$mesh.stl" --png "$tmp/bvx-$mesh.png" \
            --vs f3d --output "$tmp/f3d-$mesh.png" --resolution 1000,800 "$tmp/$mesh.stl"
    done
else
    echo "== f3d is not installed: its run is left out"
fi
if command -v freecadcmd >/dev/null; then
    echo "== pin-socket STEP solid: bvx-open-bench (A) and FreeCAD's import and tessellation (B)"
    BVX_STEP="$tmp/socket.step" "$paired" -n "$runs" -- "${bench[@]}" "$tmp/socket.step" \
        --vs freecadcmd "$here/freecad_open.py"
else
    echo "== FreeCAD is not installed: its run is left out"
fi
