#!/bin/sh
# Times one COMPUTE step, a + b * 2, through qv-eval on a map set of three layers (the file
# read, the step run, the result stored, the file written) against the Compute control alone
# on the same cells through qv-invoke, as whole processes with /usr/bin/time.
#   bench/engine/road/compare-steps.sh <build folder> <work folder> [sides]
# Sides default to "1000 2000 4000"; engine_road_bench writes the map sets and .v files into the
# work folder first (QV_ROAD_SETS). Prints one line a command, the best of three runs: seconds
# elapsed, user and system seconds, peak resident memory, the command.
# One run on a quiet 8-core machine (December 2026), qv-eval step against the control alone:
#   1000^2   0.32 s   95 MiB  against 0.02 s
#   2000^2   0.70 s  190 MiB  against 0.03 s
#   4000^2   2.21 s  568 MiB  against 0.07 s   (17.8 s and 840 MiB before the work on speed)
#   8000^2   9.19 s 2051 MiB  against 0.20 s   (117 s and 3.0 GiB before)
# At 4000^2 the step is the read of the 498 MB file (0.6 s), the evaluation (0.26 s) and the
# save of 650 MB of text (1.3-1.5 s, of which about 0.6 s is the kernel's: the flush on close,
# the fsync and freeing the replaced file); the process start takes 0.03 s since GDAL is
# loaded only where it is used (0.1-0.2 s before).
set -eu
build=$(cd "$1" && pwd)
work=$(cd "$2" && pwd)
sides=${3:-"1000 2000 4000"}
cd "$work"
for side in $sides; do
  [ -f "road$side-b.v" ] || QV_ROAD_SETS="$work" QV_ROAD_SIDES="$side" "$build/bench/engine_road_bench" >/dev/null
done

export QUORVAN_CLASS_REGISTRY="${QUORVAN_CLASS_REGISTRY:-$build/classes}"
timed() {
  for run in 1 2 3; do
    [ -n "${fresh:-}" ] && cp "$fresh" step.ogs
    /usr/bin/time -o time.out -f "%e s (%U + %S) %M KB" "$@" >/dev/null 2>time.err || { cat time.err; exit 1; }
    cat time.out
  done | sort -n | head -n 1 | tr -d '\n'
  echo "  $*" | sed "s|$build/tools/[a-z-]*/||"
}
for side in $sides; do
  fresh="road$side.ogs" timed "$build/tools/qv-eval/qv-eval" step.ogs "COMPUTE(a,b,,2,Times,Plus,Result)"
  fresh="" timed "$build/tools/qv-invoke/qv-invoke" KLYN.KLYNComputeXCtrl.1 Rows="$side" Columns="$side" \
    ForMap=out.v DatabasePath=. OperandMap="road$side-a.v" OperandMap="road$side-b.v" Constant=2 Operation=2 \
    Operation=0 Compute
done
rm -f step.ogs out.v time.out time.err
