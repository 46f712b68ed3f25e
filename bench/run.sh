#!/bin/sh
# Builds the benchmarks, generates their large input files and prints the
# figures. Usage: bench/run.sh [SIZE_MB]   (default 100)
#
# Inputs go to $ARDENTIX_BENCH_DIR (default /tmp/ardentix-bench) and are
# generated once per size. Each benchmark prints its own lines; add new
# ones in the "benchmarks" section below.
set -eu
cd "$(dirname "$0")/.."
size=${1:-100}
data=${ARDENTIX_BENCH_DIR:-/tmp/ardentix-bench}
build=${ARDENTIX_BENCH_BUILD:-build-bench}
mkdir -p "$data"

echo "== building benchmarks in $build"
cmake -S . -B "$build" -G Ninja -DARDENTIX_TESTS=OFF -DARDENTIX_BENCH=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# Every executable defined in bench/CMakeLists.txt that this configuration
# has (a build of some folders only lacks the benchmarks of the others).
targets=$(sed -n 's/^ *add_executable(\([A-Za-z0-9_]*\).*/\1/p' bench/CMakeLists.txt)
present=""
for t in $targets; do
  if ninja -C "$build" -t query "$t" >/dev/null 2>&1; then present="$present $t"; fi
done
ninja -C "$build" -j2 $present >/dev/null

# Inputs: generated 5010 files of the given size.
input() {  # input TYPE [SIZE_MB] -> path of the generated file
  mb=${2:-$size}
  f="$data/${1}_${mb}mb.x12"
  if [ ! -s "$f" ]; then
    "$build/bench/gen_x12" "$1" "$mb" "$f" >/dev/null
  fi
  echo "$f"
}

echo "== benchmarks ($(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg))"
# --- X12 load against a plain split pass ----------------------------------
if [ -x "$build/bench/load_bench" ]; then
  for type in 837p 835; do
    echo "-- load $type"
    "$build/bench/load_bench" "$(input $type)" --repeat 5
  done
fi

# --- 837 export to CSV, XML and DBF against the plain split pass and the bare
# pass (split, one CSV line per NM1 written); the "processor" lines give each
# export's processor time and its ratio to the bare pass's -------------------
if [ -x "$build/bench/export_bench" ]; then
  echo "-- export 837p (default professional map)"
  "$build/bench/export_bench" "$(input 837p)" --repeat 3
fi

# --- claim field lookup: every field name for every claim ------------------
# A 10 MB file and the full size: the cost per claim must stay the same.
if [ -x "$build/bench/claim_lookup_bench" ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    echo "-- claim lookup 837p ${mb} MB"
    "$build/bench/claim_lookup_bench" "$(input 837p "$mb")" --repeat 3
  done
fi

# --- the segment listing that ends every report, in the four report modes --
if [ -x "$build/bench/segment_listing_bench" ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    echo "-- segment listing 837p ${mb} MB"
    "$build/bench/segment_listing_bench" "$(input 837p "$mb")" --repeat 3
  done
fi

# --- the readable claim report (TXT and PDF) of every claim; the cost per MB
# must stay the same at both sizes -------------------------------------------
if [ -x "$build/bench/claim_report_bench" ]; then
  echo "-- claim report TXT and PDF 837p, 10 MB and ${size} MB"
  "$build/bench/claim_report_bench" $(for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    input 837p "$mb"; done) --repeat 3
fi

# --- CMS-1500 forms (PDF with artwork, and text) of every claim: a 10 MB
# file and the full size, whose pages per second must stay the same ---------
if [ -x "$build/bench/cms1500_bench" ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    echo "-- CMS-1500 forms 837p ${mb} MB"
    "$build/bench/cms1500_bench" "$(input 837p "$mb")" --repeat 3
  done
fi
# --- the same through the program (ardentix CMS1500) -----------------------
if [ -x "$build/bench/parse_bench" ]; then
  echo "-- program CMS1500 837p ${size} MB"
  "$build/bench/parse_bench" "$(input 837p)" --type CMS1500 --options OW,MO --repeat 3
fi

# --- the program's unattended CSV runs (HO,OW): a folder of 200 generated
# 837P files of 500 KB each, and one file of the full size -------------------
if [ -x "$build/bench/parse_bench" ]; then
  folder="$data/parse_200x500kb"
  if [ "$(ls "$folder" 2>/dev/null | wc -l)" -ne 200 ]; then
    rm -rf "$folder" && mkdir -p "$folder"
    i=1
    while [ $i -le 200 ]; do
      "$build/bench/gen_x12" 837p 0.5 "$folder/claims$i.x12" --seed $i >/dev/null
      i=$((i + 1))
    done
  fi
  # One worker against two (the default is every processor): the speed-up
  # is the ratio of the two times measured here.
  echo "-- parse CSV, folder of 200 837P files of 500 KB, 1 worker against 2"
  "$build/bench/parse_bench" "$folder" --repeat 3 --workers 1,2
  # One file: its sets' rows are formatted on every worker; the speed-up
  # of two workers over one is the ratio of the wall times measured here.
  for word in CSV XML DBF; do
    echo "-- parse $word, one 837P file of ${size} MB, 1 worker against 2"
    "$build/bench/parse_bench" "$(input 837p)" --repeat 3 --type $word --workers 1,2
  done
  echo "-- parse CSV, one 835 file of ${size} MB"
  "$build/bench/parse_bench" "$(input 835)" --repeat 3 ||
    echo "  (no 835 export in this build)"
  # Large files are exported in blocks: peak memory stays under 600 MB and
  # the MB/s stays that of the smaller file.
  for mb in 1024 2048; do
    echo "-- parse CSV, one 837P file of $mb MB, peak memory under 600 MB"
    "$build/bench/parse_bench" "$(input 837p $mb)" --repeat 1 --limit-mb 600
  done
  # dBASE tables too (the table of a 1 GB file is about 9 GB on disk while
  # the bench runs).
  echo "-- parse DBF, one 837P file of 1024 MB, peak memory under 600 MB"
  "$build/bench/parse_bench" "$(input 837p 1024)" --type DBF --repeat 1 --limit-mb 600
fi

# --- DEID and INFO against a plain read; then both on a 1 GB file, whose
# peak memory must stay under 64 MB (they hold one segment at a time) -------
if [ -x "$build/bench/deid_bench" ]; then
  echo "-- DEID and INFO 837p ${size} MB"
  "$build/bench/deid_bench" "$(input 837p)" --repeat 3
  echo "-- DEID and INFO 837p 1 GB, peak memory under 64 MB"
  "$build/bench/deid_bench" "$(input 837p 1024)" --repeat 1 --limit-mb 64
fi
# --- the same through the program (ardentix DEID / INFO; INFO's text goes
# to /dev/null); on the 1 GB file its peak memory must stay under 64 MB ----
if [ -x "$build/bench/parse_bench" ]; then
  for word in DEID INFO; do
    echo "-- program $word 837p ${size} MB"
    "$build/bench/parse_bench" "$(input 837p)" --type $word --options OW,MO --repeat 3
  done
  for word in DEID INFO; do
    echo "-- program $word 837p 1 GB, peak memory under 64 MB"
    "$build/bench/parse_bench" "$(input 837p 1024)" --type $word --options OW,MO --repeat 1 \
      --limit-mb 64
  done
fi

# --- CHECK and the per-claim 837 split against the plain pass and the load;
# a 10 MB file and the full size: the time per MB must stay the same --------
if [ -x "$build/bench/create_bench" ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    echo "-- CHECK and 837 split 837p ${mb} MB"
    "$build/bench/create_bench" "$(input 837p "$mb")" --repeat 3
  done
fi

# --- the block cutter alone on the 1 GB file (the driver's reader thread
# cuts blocks beside their export): its processor time against the plain
# pass's --------------------------------------------------------------------
if [ -x "$build/bench/block_cut_bench" ]; then
  echo "-- block cutter, one 837P file of 1024 MB in blocks of 32 MB"
  "$build/bench/block_cut_bench" "$(input 837p 1024)" --repeat 1
fi

# --- block reading (FILEREADBLOCK=): XML of one 837P file of 5 MB and of
# 20 MB in blocks of 1,000 and of 50,000 bytes. The time must grow with the
# file, not with the number of blocks (about 4 times for 4 times the bytes).
if [ -x "$build/bench/parse_bench" ]; then
  for block in 1000 50000; do
    for mb in 5 20; do
      echo "-- parse XML, one 837P file of ${mb} MB in blocks of ${block} bytes"
      "$build/bench/parse_bench" "$(input 837p "$mb")" --repeat 3 --type XML --block "$block"
    done
  done
fi

# --- the web server: 50 keep-alive clients asking for a merged page of 4 KB,
# against a bare loop answering the same bytes -------------------------------
if [ -x "$build/bench/server_bench" ]; then
  echo "-- web server, 50 keep-alive clients, 100,000 requests"
  "$build/bench/server_bench" --requests 100000 --clients 50
fi

# --- the CSV viewer opening an export of 1,000,000 rows against a plain read
if [ -x "$build/bench/csv_open_bench" ]; then
  echo "-- CSV viewer, open an export of 1,000,000 rows"
  "$build/bench/csv_open_bench" "$data/export_1000000_rows.csv" --repeat 3
fi

# --- 835 remittances through the program: CSV with the default map (every
# column of the long 835 catalogue), the whole 835 file, and one 835 file per
# claim payment (IC), on a generated 835 of 10 MB and of the full size; the
# time must grow with the file (about SIZE/10 times), not faster. The CSV
# (some 9.5 times the input's bytes) should reach 60 MB/s of processor time.
# Measured in one run (2 shared cores, parse_bench, processor time), before
# and after the rows bound their columns once and left absent service lines
# to the writer as runs of separators:
#   835 CSV 10 MB    6.3 -> 64.6 MB/s    100 MB   6.6 -> 63.9 MB/s  (peak 237 MB both)
#   837P CSV 10 MB  57.2 -> 58.7 MB/s    100 MB  60.4 -> 66.3 MB/s  (peak 229 MB both)
# Writing the 950 MB of CSV costs 0.3 to 1.9 s of system time by the state of
# the page cache, so figures taken while the machine writes much vary --------
if [ -x "$build/bench/parse_bench" ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    echo "-- parse CSV, one 835 file of ${mb} MB (default map)"
    "$build/bench/parse_bench" "$(input 835 "$mb")" --repeat 3 --options HO,OW,MO
    echo "-- parse 835, one 835 file of ${mb} MB (whole file)"
    "$build/bench/parse_bench" "$(input 835 "$mb")" --repeat 3 --type 835 --options OW,MO
    echo "-- parse 835 IC, one 835 file of ${mb} MB (one file per claim payment)"
    "$build/bench/parse_bench" "$(input 835 "$mb")" --repeat 1 --type 835 --options IC,OW,MO
  done
fi

# --- JSON Lines against CSV: the same rows through the same engine; JSON's
# MB/s should stay at least 0.8 times CSV's. The 837P of the full size; the
# 835 of 5 MB only, as its default map has some 3,900 mostly empty columns
# and every JSON object names each of them (about 19 times the CSV's bytes:
# some 180 MB of JSON per MB of 835) ------------------------------------------
if [ -x "$build/bench/parse_bench" ]; then
  for input in "837p $size" "835 5"; do
    set -- $input
    for word in CSV JSON; do
      echo "-- parse $word, one $1 file of $2 MB (default map)"
      "$build/bench/parse_bench" "$(input "$1" "$2")" --repeat 3 --type $word --options HO,OW,MO
    done
  done
fi

# --- RECON: a folder of the generated 837P and 835 (the 835's CLP01 are the
# 837's CLM01, so its payments answer the claims), at 10 MB each and at the
# full size: input MB/s and peak memory; time and memory grow with the files
# (every match is a hash look-up) ---------------------------------------------
if [ -x "$build/ardentix" ] && [ -x /usr/bin/time ]; then
  for mb in $(printf '%s\n' 10 "$size" | sort -un); do
    folder="$data/recon_${mb}mb"
    mkdir -p "$folder"
    ln -sf "$(input 837p "$mb")" "$folder/claims.x12"
    ln -sf "$(input 835 "$mb")" "$folder/remit.x12"
    echo "-- RECON, 837P and 835 of ${mb} MB each"
    (cd "$data" && /usr/bin/time -f "%e %M" "$build/ardentix" RECON "$folder" "recon_${mb}mb" OW,MO \
      2>&1 >/dev/null | tail -1) |
      awk -v mb="$mb" '{ printf "  %.2f s  %.1f MB/s  peak %.1f MB\n", $1, 2 * mb / $1, $2 / 1024 }'
  done
fi
