#!/usr/bin/env bash
# qv-grid's kriging maps against gstat's krige on real samples nobody here wrote: Cd of the jura
# prediction set (gstat's data(jura), Xloc/Yloc in km) and U of Walker Lake (data(walker), x/y
# in m), each with every point (qv-grid --nearest=all, gstat without nmax) and with the 6
# nearest (--nearest=6, nmax = 6), under the spherical model gstat fits to the sample variogram.
# The positions are local coordinates: they are put on a transverse Mercator of their own unit
# so that qv-grid places them (its cells are in longitude and latitude), and gstat krigs at
# qv-grid's cell centres taken back to the same plane. Prints max |qv-grid - gstat| per case.
# Needs R with gstat and sp (Debian: r-cran-gstat) and python3 with pyproj; not part of CI.
#
# The hand values of tests/tools/QvGridTest.cpp come from ordinary kriging with a pure nugget
# (every weight 1/n, so a cell is the mean of the values that make it); in gstat:
#   library(sp); library(gstat)
#   p <- data.frame(lon = c(5.740, 5.742, 5.741, 5.740, 5.742, 5.743),
#                   lat = c(50.970, 50.970, 50.971, 50.972, 50.972, 50.972),
#                   zinc = c(100, 300, 500, 700, 900, 1100)); coordinates(p) <- ~lon + lat
#   krige(zinc ~ 1, p, SpatialPoints(data.frame(lon = 5.7411, lat = 50.9703)),
#         vgm(0, "Sph", 100, 1))$var1.pred                  # 600: the mean of every point
#   ... , nmax = 2)$var1.pred at a cell whose 2 nearest are 100 and 300: 200
# Usage: bench/mapsets/compare-gstat-maps.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: $0 BUILD_DIR}
grid=$build/tools/qv-grid/qv-grid
export=$build/tools/qv-export/qv-export
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The samples and gstat's fitted model (its range is gstat's: the spherical one is the practical
# range qv-grid takes, as it is).
cat > "$work/samples.R" <<'R'
suppressMessages({library(sp); library(gstat)})
data(jura); data(walker)
out <- commandArgs(TRUE)[1]
write.csv(data.frame(x = jura.pred$Xloc, y = jura.pred$Yloc, v = jura.pred$Cd), file.path(out, "jura.csv"), row.names = FALSE)
w <- as.data.frame(walker); w <- w[!is.na(w$U), ]
write.csv(data.frame(x = w$X, y = w$Y, v = w$U), file.path(out, "walker.csv"), row.names = FALSE)
for (name in c("jura", "walker")) {
  p <- read.csv(file.path(out, paste0(name, ".csv"))); coordinates(p) <- ~x + y
  m <- fit.variogram(variogram(v ~ 1, p), vgm("Sph"))
  cat(name, m$psill[1], m$psill[2], m$range[2], "\n", file = file.path(out, "models.txt"), append = TRUE)
}
R
Rscript "$work/samples.R" "$work"

cat > "$work/krige.R" <<'R'
suppressMessages({library(sp); library(gstat)})
a <- commandArgs(TRUE)
p <- read.csv(a[1]); coordinates(p) <- ~x + y
at <- read.csv(a[2]); coordinates(at) <- ~x + y
m <- vgm(as.numeric(a[5]), "Sph", as.numeric(a[6]), as.numeric(a[4]))
r <- if (a[3] == "all") krige(v ~ 1, p, at, m, debug.level = 0) else krige(v ~ 1, p, at, m, nmax = as.integer(a[3]), debug.level = 0)
write.csv(data.frame(x = coordinates(at)[, 1], y = coordinates(at)[, 2], v = r$var1.pred), a[7], row.names = FALSE)
R

while read -r name nugget psill range; do
  unit=$([ "$name" = jura ] && echo km || echo m)
  metres=$([ "$name" = jura ] && echo "$range * 1000" | bc -l || echo "$range")
  crs="+proj=tmerc +lat_0=0 +lon_0=0 +k=1 +x_0=0 +y_0=0 +ellps=WGS84 +units=$unit"
  cell=$([ "$name" = jura ] && echo 50m || echo 5m)
  for nearest in all 6; do
    "$grid" --points="$work/$name.csv" --x=x --y=y --crs="$crs" --column=v --method=kriging --model=spherical \
      --nugget="$nugget" --sill="$psill" --range="${metres}m" --nearest=$nearest --cell-size=$cell \
      --max-cells=100000000 --overwrite --out="$work/$name.ogs" >/dev/null
    "$export" --overwrite --layer="$name.v" "$work/$name.ogs" "$work/cells.csv"
    python3 - "$work/cells.csv" "$work/at.csv" "$crs" <<'PY'
import csv, sys
from pyproj import Transformer
to_plane = Transformer.from_crs("EPSG:4326", sys.argv[3], always_xy=True)
rows = list(csv.DictReader(open(sys.argv[1])))
with open(sys.argv[2], "w") as f:
    f.write("x,y,ours\n")
    for r in rows:
        x, y = to_plane.transform(float(r["Lon"]), float(r["Lat"]))
        f.write(f"{x!r},{y!r},{r[next(k for k in r if k not in ('Lat', 'Lon', 'Col', 'Row'))]}\n")
PY
    Rscript "$work/krige.R" "$work/$name.csv" "$work/at.csv" $nearest "$nugget" "$psill" "$range" "$work/gstat.csv"
    python3 - "$work/at.csv" "$work/gstat.csv" "$name" $nearest <<'PY'
import csv, sys
ours = [float(r["ours"]) for r in csv.DictReader(open(sys.argv[1]))]
theirs = [float(r["v"]) for r in csv.DictReader(open(sys.argv[2]))]
print(f"{sys.argv[3]} nearest={sys.argv[4]}: max |qv-grid - gstat| = {max(abs(a - b) for a, b in zip(ours, theirs)):.3g} over {len(ours)} cells")
PY
  done
done < "$work/models.txt"
