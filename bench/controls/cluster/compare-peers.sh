#!/bin/sh
# Times the Cluster control as a whole process (qv-invoke on the build's modules) against GRASS
# i.cluster + i.maxlik on the same five 4000 x 4000 float32 maps, with /usr/bin/time.
#   bench/controls/cluster/compare-peers.sh <build folder> <maps folder>
# The maps folder is the one controls_cluster_bench fills with QV_BENCH_MAPS set. GRASS is for
# measuring only (apt-get install -y grass-core); without it only our run is timed.
# Prints one line a command, the best of three runs: seconds elapsed, user and system seconds,
# peak resident memory, the command.
set -eu
build=$(cd "$1" && pwd)
work=$(cd "$2" && pwd)
cd "$work"
[ -f map4.v ] || QV_BENCH_MAPS="$work" "$build/bench/controls_cluster_bench" --benchmark_filter=none >/dev/null

export QUORVAN_CLASS_REGISTRY="${QUORVAN_CLASS_REGISTRY:-$build/classes}"
timed() {
  for run in 1 2 3; do
    /usr/bin/time -o time.out -f "%e s (%U + %S) %M KB" "$@" >/dev/null 2>time.err || { cat time.err; exit 1; }
    cat time.out
  done | sort -n | head -n 1 | tr -d '\n'
  echo "  $*" | sed "s|$build/tools/qv-invoke/||"
}
timed "$build/tools/qv-invoke/qv-invoke" KLYN.KLYNClusterXCtrl.1 Rows=4000 Columns=4000 "AddMap(map0.v)" \
  "AddMap(map1.v)" "AddMap(map2.v)" "AddMap(map3.v)" "AddMap(map4.v)" NumberOfClusters=10 ForMap=clusters.v Cluster

if command -v grass >/dev/null; then
  rm -rf grassdb && grass -e -c XY grassdb/bench >/dev/null 2>&1
  g="grass grassdb/bench/PERMANENT --exec"
  for m in 0 1 2 3 4; do $g r.in.gdal -o --quiet input=map$m.vrt output=map$m >/dev/null 2>&1; done
  $g g.region -s raster=map0 >/dev/null 2>&1
  $g i.group group=g subgroup=g input=map0,map1,map2,map3,map4 >/dev/null 2>&1
  timed $g i.cluster --quiet --overwrite group=g subgroup=g signaturefile=sig classes=10
  timed $g i.maxlik --quiet --overwrite group=g subgroup=g signaturefile=sig output=cls
  timed $g true
fi
