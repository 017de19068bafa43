#!/usr/bin/env bash
# Times the batch translation, the harvest and dictionary loading side by side with iconv
# and cp of the same files, in one run with interleaved repetitions, and prints medians,
# ratios and peak resident memory; the translation and the 1M-row load also with one thread
# (GLOSSMITH_THREADS=1).
#
#   bench/compare.sh [REPETITIONS]
#
# Run it under taskset (e.g. taskset -c 0,1) for the figures on fewer cores: the program
# uses the cores it may run on.
# BUILD (default build-bench) is the Release tree with glossmith and glossmith_gen; it is
# built when a binary is missing. BENCH_DATA (default /tmp/glossmith-bench) holds the
# generated data, made once and reused; it never goes into the repository.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build-bench}
data=${BENCH_DATA:-/tmp/glossmith-bench}
reps=${1:-5}

source "$top/bench/timing.bash"
build_tools

mkdir -p "$data"
cd "$data"
# The data depends only on the generator; a new generator binary makes it again.
stamp=$(sha256sum "$gen" | cut -c1-16)
if [ "$(cat .stamp 2>/dev/null)" != "$stamp" ]; then
  echo "generating data in $data ..." >&2
  "$gen" dictionary 10000 dict10k.csv
  "$gen" dictionary 100000 dict100k.csv
  "$gen" dictionary 1000000 dict1m.csv
  "$gen" ini 10000000 100000 menu10mb.ini
  "$gen" ini 100000000 100000 menu100mb.ini
  : >empty.ini
  echo "$stamp" >.stamp
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

translate100() { "$glossmith" menu100mb.ini dict100k.csv; }
report100() { "$glossmith" --report menu100mb.ini dict100k.csv; }
translate100one() { GLOSSMITH_THREADS=1 "$glossmith" menu100mb.ini dict100k.csv; }
harvest100() { "$glossmith" --harvest menu100mb.ini; }
iconv100() { iconv -f UTF-16LE -t UTF-8 menu100mb.ini >iconv.out; }
cp100() { cp menu100mb.ini cp.out; }
load100k() { "$glossmith" empty.ini dict100k.csv; }
load1m() { "$glossmith" empty.ini dict1m.csv; }
load1mone() { GLOSSMITH_THREADS=1 "$glossmith" empty.ini dict1m.csv; }
# --check exits 3 when it has findings, as the generated dictionaries have.
check1m() { "$glossmith" --check dict1m.csv || [ $? -eq 3 ]; }
iconv100k() { iconv -f UTF-16LE -t UTF-8 dict100k.csv >iconv.out; }
iconv1m() { iconv -f UTF-16LE -t UTF-8 dict1m.csv >iconv.out; }

names=(translate100 translate100one report100 iconv100 harvest100 cp100 load100k iconv100k load1m load1mone iconv1m check1m)
rm -f "$data"/times.*
for name in "${names[@]}"; do "$name" >/dev/null 2>&1; done  # warm the page cache
for ((i = 1; i <= reps; i++)); do
  for name in "${names[@]}"; do run "$name" "$name"; done
done
rm -f iconv.out cp.out menu100mb.txt

declare -A m
for name in "${names[@]}"; do m[$name]=$(median "$name"); done

rss_version=$(peak "$glossmith" --version)
rss_translate=$(peak "$glossmith" menu100mb.ini dict10k.csv)
rss_translate100k=$(peak "$glossmith" menu100mb.ini dict100k.csv)
rss_report100k=$(peak "$glossmith" --report menu100mb.ini dict100k.csv)
rss_load100k=$(peak "$glossmith" empty.ini dict100k.csv)
rss_load1m=$(peak "$glossmith" empty.ini dict1m.csv)
rm -f menu100mb_dict100k.ini empty_dict100k.ini empty_dict1m.ini menu100mb_dict10k.ini
size1m=$(( $(stat -c %s dict1m.csv) / 1024 ))

verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r <= t) ? "met" : "MISSED" }'; }
t1=$(ratio "${m[translate100]}" "${m[iconv100]}")
t1one=$(ratio "${m[translate100one]}" "${m[iconv100]}")
t2=$(ratio "${m[translate100]}" "${m[cp100]}")
r1=$(ratio "${m[report100]}" "${m[translate100]}")
h1=$(ratio "${m[harvest100]}" "${m[iconv100]}")
l1=$(ratio "${m[load100k]}" "${m[iconv100k]}")
l2=$(ratio "${m[load1m]}" "${m[iconv1m]}")
l2one=$(ratio "${m[load1mone]}" "${m[iconv1m]}")
l3=$(ratio "${m[load1m]}" "${m[load100k]}")
c1=$(ratio "${m[check1m]}" "${m[load1m]}")
rss_delta=$(( rss_translate - rss_version ))
m1=$(ratio $(( rss_load1m - rss_version )) "$size1m")

printf 'medians of %d runs, seconds; %s cores available, %s threads used\n' "$reps" "$(nproc)" \
  "${GLOSSMITH_THREADS:-$(nproc | awk '{ print ($1 < 8) ? $1 : 8 }')}"
printf '  %-46s %9s  %9s  %6s  %s\n' "" glossmith floor ratio target
printf '  %-46s %9.3f  %9.3f  %6s  %s\n' \
  "translate 100 MB INI, 100k dict vs iconv" "${m[translate100]}" "${m[iconv100]}" "$t1" "<= 1.2  $(verdict "$t1" 1.2)" \
  "  the same with one thread" "${m[translate100one]}" "${m[iconv100]}" "$t1one" "" \
  "translate 100 MB INI, 100k dict vs cp" "${m[translate100]}" "${m[cp100]}" "$t2" "(I/O floor)" \
  "--report, table to /dev/null, vs translate" "${m[report100]}" "${m[translate100]}" "$r1" "<= 1.3  $(verdict "$r1" 1.3)" \
  "harvest the 100 MB INI vs iconv" "${m[harvest100]}" "${m[iconv100]}" "$h1" "<= 1.0  $(verdict "$h1" 1.0)" \
  "load 100k-row dictionary vs iconv of it" "${m[load100k]}" "${m[iconv100k]}" "$l1" "" \
  "load 1M-row dictionary vs iconv of it" "${m[load1m]}" "${m[iconv1m]}" "$l2" "<= 1.5  $(verdict "$l2" 1.5)" \
  "  the same with one thread" "${m[load1mone]}" "${m[iconv1m]}" "$l2one" ""
printf '  %-46s %9.3f  %9.3f  %6s  %s\n' \
  "load 1M rows vs load 100k rows" "${m[load1m]}" "${m[load100k]}" "$l3" "<= 11   $(verdict "$l3" 11)" \
  "--check the 1M-row dictionary vs load it" "${m[check1m]}" "${m[load1m]}" "$c1" "<= 1.5  $(verdict "$c1" 1.5)"
printf 'peak resident memory, kB\n'
printf '  %-46s %9s\n' "glossmith --version" "$rss_version" \
  "translate 100 MB INI with the 10k dict" "$rss_translate"
printf '  %-46s %9s  %s\n' "difference" "$rss_delta" "<= 8192  $(verdict "$rss_delta" 8192)"
printf '  %-46s %9s\n' "translate 100 MB INI with the 100k dict" "$rss_translate100k" \
  "the same with --report" "$rss_report100k" \
  "load the 100k-row dictionary" "$rss_load100k" "load the 1M-row dictionary" "$rss_load1m"
printf '  %-46s %9s  %s\n' "  above --version / size of its file" "$m1" "<= 1.4  $(verdict "$m1" 1.4)"
