#!/bin/sh
# Times Stream, Span and Configure as whole processes (qv-invoke on the build's modules) against
# their GRASS peers on the same 4000 x 4000 float32 cells, with /usr/bin/time: the terrain and
# seeds of bench/controls/surface_maps and the patches of bench/controls/OutsideMaps.h.
#   bench/controls/compare-memory.sh <build folder> <work folder>
# GRASS runs when `grass` is installed (measuring only: apt-get install -y grass-core).
# Prints one line a command, the best of three runs: seconds elapsed, user and system seconds,
# peak resident memory, the command.
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
cd "$work"

[ -f terrain.v ] || "$build/bench/qv-surface-bench-maps" "$work" >/dev/null
[ -f patches.v ] || QV_BENCH_MAPS="$work" "$build/bench/controls_configure_bench" \
  --benchmark_filter=MapOnly --benchmark_min_time=0.01 >/dev/null 2>&1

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

timed "$invoke" KLYN.KLYNStreamXCtrl.1 $size Scale=30 SurfaceMap=terrain.v ForMap=stream.v Type=1 \
  "AddStarterCell(1000,1000,1)" Stream
timed "$invoke" KLYN.KLYNSpanXCtrl.1 $size SpanMap=seeds.v ForMap=span.v Within=32767 Precisely=False Scale=30 Span
timed "$invoke" KLYN.KLYNSpanXCtrl.1 $size SpanMap=seeds.v ForMap=span.v Within=32767 Precisely=True Scale=30 Span
timed "$invoke" KLYN.KLYNConfigureXCtrl.1 $size ConfigureMap=patches.v ForMap=configure.v Mode=0 ReportMode=0 \
  Scale=30 Configure
timed "$invoke" KLYN.KLYNConfigureXCtrl.1 $size ConfigureMap=patches.v ForMap=configure.v Mode=5 ReportMode=2 \
  ToFile=configure.txt Scale=30 Configure

if command -v grass >/dev/null; then
  # An unprojected location on the maps' grid; each module runs in a session of its own, whose
  # cost alone the last line gives.
  rm -rf grassdb && grass -e -c XY grassdb/bench >/dev/null 2>&1
  g="grass grassdb/bench/PERMANENT --exec"
  $g g.region -s n=120000 s=0 e=120000 w=0 res=30 >/dev/null 2>&1
  for map in terrain seeds; do $g r.in.gdal -o --quiet input=$map.vrt output=$map >/dev/null 2>&1; done
  # The patches' description has cells of 1 (OutsideMaps.h): the same 4000 x 4000 on its own region.
  $g r.in.gdal -o --quiet input=patches.vrt output=patches >/dev/null 2>&1
  timed $g r.drain --quiet --overwrite input=terrain output=drain start_coordinates=30015,89985
  $g r.null --quiet map=seeds setnull=0 >/dev/null 2>&1
  timed $g r.grow.distance --quiet --overwrite input=seeds distance=distance metric=euclidean
  $g g.region -s n=4000 s=0 e=4000 w=0 res=1 >/dev/null 2>&1
  timed $g r.clump -d --quiet --overwrite input=patches output=clumps
  timed $g true
fi
rm -f time.out time.err
