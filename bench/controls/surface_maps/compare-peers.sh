#!/bin/sh
# Times the controls as whole processes (qv-invoke on the build's modules) against their peers
# on the same 4000 x 4000 float32 cells, with /usr/bin/time, all in one run so the ratios are
# measured side by side under the same load.
#   bench/controls/surface_maps/compare-peers.sh <build folder> <work folder> [runs]
# GDAL's tools run always; GRASS's modules when `grass` is installed (measuring only:
# apt-get install -y grass-core). Each command runs `runs` times (default 3) and the fastest is
# kept. Prints one line a command (seconds elapsed, user and system seconds, peak resident
# memory, the command), then a table: operation, ours, the peer's, and the ratio of times.
#
# The table of one run (runs 2, quiet 8-core machine, December 2026, GDAL 3.6, GRASS 8.2):
#   operation     ours s    MB   peer                   s      MB   ratio
#   slope           0.11     9   gdaldem               0.96    165   0.11
#   slope           0.11     9   r.slope.aspect        2.99    159   0.04
#   orient          0.12     9   gdaldem               1.15    165   0.10
#   profile         0.08     9   (no peer)
#   drain           1.80   279   r.watershed          15.62    343   0.12
#   radiate         0.12    40   gdal_viewshed         0.30     76   0.40
#   radiate         0.12    40   r.viewshed           10.88    532   0.01
#   span            0.29    10   gdal_proximity        1.26    177   0.23
#   span            0.29    10   r.grow.distance       2.20     36   0.13
#   interpolate     0.57   146   gdal_fillnodata       1.52    289   0.37
#   export          0.82     6   gdal_translate        6.87    103   0.12
#   compute         0.10    11   r.mapcalc             1.66     36   0.06
#   scan            0.11    11   r.neighbors           2.41    155   0.05
#   describe        0.08    86   r.univar -e           5.51     92   0.01
#   composite       0.21     9   r.stats.zonal         1.01     36   0.21
#   crosstab        0.04     9   r.stats -c            0.60     36   0.07
#   configure       0.21     9   r.clump -d            1.66     41   0.13
#   clump           0.40    23   r.clump -d            1.46     41   0.27
#   stream          0.32    71   r.drain               4.39     36   0.07
#   spread          1.08   187   r.cost               11.36    335   0.10
# A GRASS module's figure includes its session's start (0.20 s, 17 MB).
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
work=$(cd "$2" && pwd)
runs=${3:-3}
cd "$work"

[ -f zones.v ] || "$build/bench/qv-surface-bench-maps" "$work"
for map in terrain seeds holes patches zones; do
  [ -f $map.tif ] || gdal_translate -q -of GTiff $map.vrt $map.tif
done

export QUORVAN_CLASS_REGISTRY="$build/classes"
invoke="$build/tools/qv-invoke/qv-invoke"
: >results.txt
# timed <key> <command...>: the fastest of the runs, printed and kept under key.
timed() {
  key=$1
  shift
  best=$(for run in $(seq "$runs"); do
    /usr/bin/time -o time.out -f "%e %U %S %M" "$@" >/dev/null 2>time.err || { cat time.err >&2; exit 1; }
    cat time.out
  done | sort -n | head -n 1)
  echo "$key $best" >>results.txt
  echo "$best" | awk '{ printf "%.2f s (%.2f + %.2f) %6.0f MB", $1, $2, $3, $4 / 1024 }'
  echo "  $*" | sed "s|$build/tools/qv-invoke/||"
}
size="Rows=4000 Columns=4000"
ours() {
  key=$1 control=$2
  shift 2
  timed "$key" "$invoke" "$control" $size "$@"
}

ours slope KLYN.KLYNSlopeXCtrl.1 SurfaceMap=terrain.v ForMap=slope.v Mode=0 Scale=30 Slope
timed slope.gdaldem gdaldem slope -q -p terrain.tif slope.tif
ours orient KLYN.KLYNOrientXCtrl.1 SurfaceMap=terrain.v ForMap=aspect.v Mode=1 Scale=30 Orient
timed orient.gdaldem gdaldem aspect -q terrain.tif aspect.tif
ours profile KLYN.KLYNProfileXCtrl.1 SurfaceMap=terrain.v ForMap=profile.v Direction=4 At=5 Scale=30 Profile
ours drain KLYN.KLYNDrainXCtrl.1 SourceMap=terrain.v OverMap=terrain.v ForMap=drain.v Scale=30 Drain
ours radiate KLYN.KLYNRadiateXCtrl.1 ViewersMap=viewer.v OverMap=terrain.v ForMap=seen.v To_=1000 At=2 \
  Scale=30 Radiate
timed radiate.gdal_viewshed gdal_viewshed -q -ox 60015 -oy 59985 -oz 2 -md 30000 -cc 0 terrain.tif seen.tif
ours span KLYN.KLYNSpanXCtrl.1 SpanMap=seeds.v ForMap=span.v Within=32767 Precisely=True Scale=30 Span
timed span.gdal_proximity gdal_proximity.py -q seeds.tif span.tif -values 1 -distunits GEO -ot Float32
ours interpolate KLYN.KLYNInterpolateXCtrl.1 DataMap=holes.v ForMap=filled.v Within=100 Using=4 \
  Continuously=True Interpolate
timed interpolate.gdal_fillnodata gdal_fillnodata.py -q -md 100 holes.tif filled.tif
ours export KLYN.KLYNExportXCtrl.1 ExportMap=terrain.v Format=3 NullValue=-9999 OutFile=terrain.asc Export
timed export.gdal_translate gdal_translate -q -of AAIGrid -a_nodata -9999 terrain.vrt terrain.asc
ours compute KLYN.KLYNComputeXCtrl.1 ForMap=out.v DatabasePath=. OperandMap=terrain.v OperandMap=holes.v \
  Constant=2 Operation=2 Operation=0 Compute
ours scan KLYN.KLYNScanXCtrl.1 ScanMap=terrain.v ForMap=out.v Scan
ours describe KLYN.KLYNDescribeXCtrl.1 DescribeMap=terrain.v ReportFile=describe.txt Describe
ours composite KLYN.KLYNCompositeXCtrl.1 ForMap=out.v TemplateMap=zones.v DataMap=terrain.v Command=0 Composite
ours crosstab KLYN.KLYNCrosstabXCtrl.1 Map1=patches.v Map2=zones.v ToFile=crosstab.txt Crosstab
ours configure KLYN.kLYNConfigureXCtrl.1 ConfigureMap=patches.v ForMap=out.v Scale=1 Configure
ours clump KLYN.KLYNClumpXCtrl.1 OldMap=patches.v ForMap=out.v Clump
ours stream KLYN.KLYNStreamXCtrl.1 SurfaceMap=terrain.v ForMap=out.v Scale=30 "AddStarterCell(2000,2000,1)" Stream
ours spread KLYN.KLYNSpreadXCtrl.1 ForMap=out.v "AddStartPoint(2000,2000,1)" To=32767 Scale=30 MapName=Cost Spread

if command -v grass >/dev/null; then
  # An unprojected location on the maps' grid; each module runs in a session of its own, whose
  # cost alone the "session" line gives (not taken off the figures).
  rm -rf grassdb && grass -e -c XY grassdb/bench >/dev/null 2>&1
  g="grass grassdb/bench/PERMANENT --exec"
  $g g.region -s n=120000 s=0 e=120000 w=0 res=30 >/dev/null 2>&1
  for map in terrain holes seeds patches zones; do
    $g r.in.gdal -o --quiet input=$map.tif output=$map >/dev/null 2>&1
  done
  # Categories as whole numbers, seeds as the only non-null cells, friction 1: inputs, not timed.
  $g r.mapcalc --quiet "patches_c = int(patches)" >/dev/null 2>&1
  $g r.mapcalc --quiet "zones_c = int(zones)" >/dev/null 2>&1
  $g r.mapcalc --quiet "seeds_n = if(seeds == 1, 1, null())" >/dev/null 2>&1
  $g r.mapcalc --quiet "one = 1" >/dev/null 2>&1
  timed slope.r.slope.aspect $g r.slope.aspect --quiet --overwrite elevation=terrain slope=slope aspect=aspect format=percent
  timed radiate.r.viewshed $g r.viewshed --quiet --overwrite input=terrain output=seen coordinates=60015,59985 \
    observer_elevation=2 max_distance=30000
  timed drain.r.watershed $g r.watershed -s --quiet --overwrite elevation=terrain accumulation=acc
  timed compute.r.mapcalc $g r.mapcalc --quiet --overwrite "out = terrain + holes * 2"
  timed scan.r.neighbors $g r.neighbors --quiet --overwrite input=terrain output=out method=average size=3
  timed describe.r.univar~-e $g r.univar -e map=terrain
  timed composite.r.stats.zonal $g r.stats.zonal --quiet --overwrite base=zones_c cover=terrain method=average output=out
  timed crosstab.r.stats~-c $g r.stats -c --quiet input=patches_c,zones_c
  timed configure.r.clump~-d $g r.clump -d --quiet --overwrite input=patches_c output=out
  timed clump.r.clump~-d $g r.clump -d --quiet --overwrite input=patches_c output=out
  timed stream.r.drain $g r.drain --quiet --overwrite input=terrain output=out start_coordinates=60015,59985
  timed span.r.grow.distance $g r.grow.distance --quiet --overwrite input=seeds_n distance=out
  timed spread.r.cost $g r.cost --quiet --overwrite input=one output=out start_coordinates=60015,59985
  timed session $g true
fi

echo
echo "operation     ours s    MB   peer                   s      MB   ratio"
awk '
  { key[NR] = $1; elapsed[NR] = $2; peak[NR] = $5 / 1024 }
  END {
    for (i = 1; i <= NR; ++i) {
      if (index(key[i], ".") || key[i] == "session") continue
      found = 0
      for (j = 1; j <= NR; ++j) {
        if (index(key[j], key[i] ".") != 1) continue
        found = 1
        peer = substr(key[j], length(key[i]) + 2)
        gsub("~", " ", peer)
        printf "%-12s %7.2f %5.0f   %-18s %7.2f %6.0f   %.2f\n", key[i], elapsed[i], peak[i], peer, elapsed[j], peak[j],
          elapsed[i] / elapsed[j]
      }
      if (!found) printf "%-12s %7.2f %5.0f   (no peer)\n", key[i], elapsed[i], peak[i]
    }
  }' results.txt
rm -f time.out time.err
