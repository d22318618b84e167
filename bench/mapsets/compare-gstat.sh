#!/usr/bin/env bash
# Times GriddingBench's two runs against gstat (R) as whole processes on the same points: the
# benchmark's linear congruential scatter over a 2 km square (1000 x 1000 cells of 2 m), values
# 100 to 150; inverse distance of the 6 nearest of 100 000 points and ordinary kriging of the
# 16 nearest of 10 000 (spherical, nugget 20, sill 180, range 600 m). Needs R with gstat and sp
# (Debian: r-cran-gstat); not part of CI.
# Usage: bench/mapsets/compare-gstat.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
bench=$(find "$build/bench" -name mapsets_gridding_bench -type f | head -1)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$work" <<'PY'
import sys
seed = 12345
def nxt():
    global seed
    seed = (seed * 6364136223846793005 + 1442695040888963407) % 2**64
    return (seed >> 11) / float(1 << 53)
for count, name in ((100000, "idw"), (10000, "krige")):
    seed = 12345
    with open(f"{sys.argv[1]}/{name}.csv", "w") as f:
        f.write("x,y,z\n")
        for _ in range(count):
            x, y, z = nxt() * 2000, nxt() * 2000, 100 + 50 * nxt()
            f.write(f"{x!r},{y!r},{z!r}\n")
PY

cat > "$work/run.R" <<'R'
suppressMessages({library(sp); library(gstat)})
args <- commandArgs(TRUE)
p <- read.csv(args[2]); coordinates(p) <- ~x+y
g <- SpatialPixels(SpatialPoints(expand.grid(x = (1:1000 - 0.5) * 2, y = (1:1000 - 0.5) * 2)))
r <- if (args[1] == "idw") idw(z ~ 1, p, g, nmax = 6, idp = 2, debug.level = 0) else
  krige(z ~ 1, p, g, vgm(180, "Sph", 600, 20), nmax = 16, debug.level = 0)
cat(args[1], "cell 500,500:", r$var1.pred[which.min((coordinates(g)[,1]-999)^2 + (coordinates(g)[,2]-999)^2)], "\n")
R

seconds() { local t0 t1; t0=$(date +%s.%N); "$@" >/dev/null; t1=$(date +%s.%N); echo "$t1 - $t0" | bc; }
for run in idw krige; do
  filter=$([ $run = idw ] && echo BM_InverseDistance100k || echo BM_Kriging10k)
  ours=$(seconds "$bench" --benchmark_filter="$filter" --benchmark_min_time=0.001)
  theirs=$(seconds Rscript "$work/run.R" $run "$work/$run.csv")
  echo "$run: ours ${ours}s (whole process, one run), gstat ${theirs}s, ratio $(echo "scale=3; $ours / $theirs" | bc)"
done
