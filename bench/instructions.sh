#!/bin/sh
# Counts the instructions the program executes for its main exports of a
# generated 10 MB file: the 837P to CSV, XML and DBF with the default
# professional map, and the 835 to CSV with the default 835 map. Usage:
#   bench/instructions.sh [PROGRAM]   (default: the program of build-bench)
#
# Wall and processor times of a shared machine move by a third from one
# minute to the next; the instructions of a run move by two in a thousand
# at most (the order in which the threads take their runs). A change that makes fewer instructions is compared here on
# equal terms, then confirmed in time with bench/run.sh (the counts do not
# see the memory's or the kernel's cost). Needs valgrind (callgrind); the
# threads run one at a time under it, so the counts are those of every
# thread together.
set -eu
cd "$(dirname "$0")/.."
if ! command -v valgrind >/dev/null 2>&1; then
  echo "valgrind is not installed: no instruction counts (apt-get install valgrind)"
  exit 0
fi
data=${ARDENTIX_BENCH_DIR:-/tmp/ardentix-bench}
build=${ARDENTIX_BENCH_BUILD:-build-bench}
program=${1:-}
need_inputs=no
for type in 837p 835; do
  if [ ! -s "$data/${type}_10mb.x12" ]; then need_inputs=yes; fi
done
if [ -z "$program" ] || [ $need_inputs = yes ]; then
  cmake -S . -B "$build" -G Ninja -DARDENTIX_TESTS=OFF -DARDENTIX_BENCH=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  ninja -C "$build" -j2 ardentix gen_x12 >/dev/null
fi
if [ -z "$program" ]; then program=$build/ardentix; fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
mkdir -p "$data"
for type in 837p 835; do
  f="$data/${type}_10mb.x12"
  if [ ! -s "$f" ]; then "$build/bench/gen_x12" "$type" 10 "$f" >/dev/null; fi
done

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
echo "== instructions executed (callgrind), generated 10 MB files"
for run in "CSV 837p" "XML 837p" "DBF 837p" "CSV 835"; do
  set -- $run
  rm -rf "$out"/*
  count=$(cd "$out" && valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.out" \
    "$program" "$1" "$data/${2}_10mb.x12" "$out/" HO,OW 2>&1 |
    sed -n 's/.*Collected : *//p' | tr -d ,)
  printf '  %-4s %-5s %14s instructions\n' "$1" "$2" "${count:-?}"
done
