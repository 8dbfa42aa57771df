#!/usr/bin/env bash
# The frame of bench_raytracer (a sphere of about a million triangles over a
# floor, one point light, hard shadows, 640 x 480, direct light only) by our
# "Ray-tracer" plug-in and by Blender's Cycles on the CPU, as whole
# processes taking turns, on the same cores.
#   bench/frame-vs-cycles/run.sh [build folder] [rounds] [cores]
# Defaults: build, 3 rounds, cores 8-14 (7 threads on both sides). Each round
# runs, for 1 and for 4 samples per pixel (our anti-aliasing passes), one
# Blender process and one of bench_raytracer. Both keep their scene between
# frames (Cycles with persistent data) and time frames after a first one
# that builds the scene; neither side's start-up or scene set-up is counted.
# Cycles: max bounces 0, no denoising, no adaptive sampling, threads fixed
# to the count of cores (scene.py holds the scene). Prints each side's
# median of the rounds and the ratio ours / Cycles.
#
# Needs Debian's blender, only for this comparison (it is not one of
# scripts/install-deps' packages): apt-get install -y blender
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(realpath "${1:-$here/../../build}")
rounds=${2:-3}
cores=${3:-8-14}
bench=$build/bench/bench_raytracer
command -v blender >/dev/null || { echo "blender is missing: apt-get install -y blender"; exit 1; }
[ -x "$bench" ] || { echo "$bench is missing: cmake --build $build --target bench_raytracer raytracer"; exit 1; }
threads=$(taskset -c "$cores" nproc)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cycles() {  # the median of three frames of one process, in ms
  taskset -c "$cores" blender -b --factory-startup --python "$here/scene.py" -- "$threads" "$1" \
    --repeat 3 2>/dev/null | awk '/^cycles samples=/ { sub(/.*ms=/, ""); print }' | tr ' ' '\n' | median
}
ours() {  # the mean frame time of one process, in ms
  taskset -c "$cores" "$bench" --benchmark_filter="BM_RayTracerFrame/$1/" \
    --benchmark_out="$work/ours.csv" --benchmark_out_format=csv >/dev/null 2>&1
  awk -F, '/^"BM_RayTracerFrame/ { print $3 }' "$work/ours.csv"
}

declare -A times
for round in $(seq 1 "$rounds"); do
  for samples in 1 4; do
    c=$(cycles "$samples")
    o=$(ours "$samples")
    printf 'round %d  %d spp  ours %8.1f ms  Cycles %8.1f ms\n' "$round" "$samples" "$o" "$c"
    times[ours$samples]+="$o "
    times[cycles$samples]+="$c "
  done
done
for samples in 1 4; do
  o=$(echo ${times[ours$samples]} | tr ' ' '\n' | median)
  c=$(echo ${times[cycles$samples]} | tr ' ' '\n' | median)
  printf 'median of %d rounds  %d spp  ours %8.1f ms  Cycles %8.1f ms  ours/Cycles %.2f\n' \
    "$rounds" "$samples" "$o" "$c" "$(echo "$o / $c" | bc -l)"
done
