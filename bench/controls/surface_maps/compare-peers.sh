#!/bin/sh
# Times the surface and distance controls as whole processes (qv-invoke on the build's
# modules) against their peers on the same 4000 x 4000 float32 cells, with /usr/bin/time.
#   bench/controls/surface_maps/compare-peers.sh <build folder> <work folder>
# GRASS runs too when `grass` is installed (measuring only: apt-get install -y grass-core).
# Prints one line a command, the best of three runs: seconds elapsed, user and system seconds,
# peak resident memory, the command.
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
cd "$work"

[ -f terrain.v ] || "$build/bench/qv-surface-bench-maps" "$work"
for map in terrain seeds holes; do
  [ -f $map.tif ] || gdal_translate -q -of GTiff $map.vrt $map.tif
done

export QUORVAN_CLASS_REGISTRY="$build/classes"
invoke="$build/tools/qv-invoke/qv-invoke"
timed() {
  for run in 1 2 3; do
    /usr/bin/time -o time.out -f "%e s (%U + %S) %M KB" "$@" >/dev/null 2>time.err || { cat time.err; exit 1; }
    cat time.out
  done | sort -n | head -n 1 | tr -d '\n'
  echo "  $*" | sed "s|$build/tools/qv-invoke/||"
}
size="Rows=4000 Columns=4000"

timed "$invoke" KLYN.KLYNSlopeXCtrl.1 $size SurfaceMap=terrain.v ForMap=slope.v Mode=0 Scale=30 Slope
timed gdaldem slope -q -p terrain.tif slope.tif
timed "$invoke" KLYN.KLYNOrientXCtrl.1 $size SurfaceMap=terrain.v ForMap=aspect.v Mode=1 Scale=30 Orient
timed gdaldem aspect -q terrain.tif aspect.tif
timed "$invoke" KLYN.KLYNProfileXCtrl.1 $size SurfaceMap=terrain.v ForMap=profile.v Direction=4 At=5 Scale=30 Profile
timed "$invoke" KLYN.KLYNDrainXCtrl.1 $size SourceMap=terrain.v OverMap=terrain.v ForMap=drain.v Scale=30 Drain
timed "$invoke" KLYN.KLYNDrainXCtrl.1 $size SourceMap=terrain.v OverMap=terrain.v ForMap=drain.v Mode=3 Scale=30 Drain
timed "$invoke" KLYN.KLYNRadiateXCtrl.1 $size ViewersMap=viewer.v OverMap=terrain.v ForMap=seen.v To_=1000 At=2 \
  Scale=30 Radiate
timed gdal_viewshed -q -ox 60015 -oy 59985 -oz 2 -md 30000 -cc 0 terrain.tif seen.tif
timed "$invoke" KLYN.KLYNSpanXCtrl.1 $size SpanMap=seeds.v ForMap=span.v Within=32767 Precisely=True Scale=30 Span
timed gdal_proximity.py -q seeds.tif span.tif -values 1 -distunits GEO -ot Float32
timed "$invoke" KLYN.KLYNInterpolateXCtrl.1 $size DataMap=holes.v ForMap=filled.v Within=100 Using=4 \
  Continuously=True Interpolate
timed gdal_fillnodata.py -q -md 100 holes.tif filled.tif

if command -v grass >/dev/null; then
  # An unprojected location on the maps' grid; each module runs in a session of its own, whose
  # cost alone the last line gives.
  rm -rf grassdb && grass -e -c XY grassdb/bench >/dev/null 2>&1
  g="grass grassdb/bench/PERMANENT --exec"
  $g g.region -s n=120000 s=0 e=120000 w=0 res=30 >/dev/null 2>&1
  $g r.in.gdal -o --quiet input=terrain.tif output=terrain >/dev/null 2>&1
  timed $g r.slope.aspect --quiet --overwrite elevation=terrain slope=slope aspect=aspect format=percent
  timed $g r.viewshed --quiet --overwrite input=terrain output=seen coordinates=60015,59985 observer_elevation=2 \
    max_distance=30000
  timed $g r.watershed -s --quiet --overwrite elevation=terrain accumulation=acc
  timed $g true
fi
