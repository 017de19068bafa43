#!/usr/bin/env bash
# Times `glossmith --suggest` side by side with Translate Toolkit's matcher (Debian
# translate-toolkit, translate.search.match; bench only) in one run, and prints medians,
# ratios and peak resident memory:
#   - 10,000 keys of a new version against a 1,000,000-row dictionary, with the cores the
#     process may use (at most 8) and with two (taskset -c 0,1, GLOSSMITH_THREADS=2);
#   - 1,000 keys against 100,000 rows, glossmith on all threads and on one, against the
#     matcher on a sample of TTK_KEYS keys (default 100) extrapolated to all 1,000;
#   - the index's memory: the peak of --suggest above that of --report (which loads the
#     same dictionary), over the dictionary file's size.
#
#   bench/compare-suggest.sh [REPETITIONS]
#
# BUILD (default build-bench) is the Release tree with glossmith and glossmith_gen; it is
# built when a binary is missing. BENCH_DATA (default /tmp/glossmith-bench) holds the
# generated data, made once and reused; it never goes into the repository.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$top/build-bench}
data=${BENCH_DATA:-/tmp/glossmith-bench}
reps=${1:-3}
ttk_keys=${TTK_KEYS:-100}

source "$top/bench/timing.bash"
build_tools
/usr/bin/python3 -c 'import translate.search.match' 2>/dev/null ||
  { echo "compare-suggest.sh: Translate Toolkit is missing (Debian package translate-toolkit)" >&2; exit 1; }

mkdir -p "$data"
cd "$data"
stamp=$(sha256sum "$gen" | cut -c1-16)
if [ "$(cat .suggest-stamp 2>/dev/null)" != "$stamp" ]; then
  echo "generating data in $data ..." >&2
  "$gen" dictionary 100000 suggest100k.csv
  "$gen" dictionary 1000000 suggest1m.csv
  "$gen" new-version 1000 100000 keys1k.ini
  "$gen" new-version 10000 1000000 keys10k.ini
  echo "$stamp" >.suggest-stamp
fi

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", a / b }'; }

suggest10k() { "$glossmith" --suggest keys10k.ini suggest1m.csv; }
suggest10ktwo() { GLOSSMITH_THREADS=2 taskset -c 0,1 "$glossmith" --suggest keys10k.ini suggest1m.csv; }
report10k() { "$glossmith" --report keys10k.ini suggest1m.csv; }
suggest1k() { "$glossmith" --suggest keys1k.ini suggest100k.csv; }
suggest1kone() { GLOSSMITH_THREADS=1 "$glossmith" --suggest keys1k.ini suggest100k.csv; }
report1kone() { GLOSSMITH_THREADS=1 "$glossmith" --report keys1k.ini suggest100k.csv; }

names=(suggest10k suggest10ktwo report10k suggest1k suggest1kone report1kone)
rm -f "$data"/times.*
for ((i = 1; i <= reps; i++)); do
  for name in "${names[@]}"; do run "$name" "$name"; done
done
rm -f keys10k_suggest1m.ini keys1k_suggest100k.ini
declare -A m
for name in "${names[@]}"; do m[$name]=$(median "$name"); done
if ! cmp -s <("$glossmith" --suggest keys10k.ini suggest1m.csv 2>&1) \
            <(GLOSSMITH_THREADS=1 "$glossmith" --suggest keys10k.ini suggest1m.csv 2>&1); then
  echo "compare-suggest.sh: one thread and several gave different output" >&2
  exit 1
fi
ttk=$(/usr/bin/python3 "$top/bench/ttk_suggest.py" suggest100k.csv keys1k.ini "$ttk_keys")
ttk_all=$(echo "$ttk" | sed -n 's/.* \([0-9.]*\) s for all keys$/\1/p')
ttk_key=$(echo "$ttk" | sed -n 's/.* \([0-9.]*\) s a key,.*/\1/p')

rss_suggest=$(peak "$glossmith" --suggest keys10k.ini suggest1m.csv)
rss_report=$(peak "$glossmith" --report keys10k.ini suggest1m.csv)
rm -f keys10k_suggest1m.ini
size1m=$(( $(stat -c %s suggest1m.csv) / 1024 ))

verdict() { awk -v r="$1" -v t="$2" -v up="$3" 'BEGIN { print ((up && r >= t) || (!up && r <= t)) ? "met" : "MISSED" }'; }
printf 'medians of %d runs, seconds; %s cores available\n' "$reps" "$(nproc)"
printf '  %-52s %9.3f  %s\n' \
  "--suggest 10,000 keys x 1M rows, all cores" "${m[suggest10k]}" "<= 10  $(verdict "${m[suggest10k]}" 10 0)" \
  "  the same on 2 cores" "${m[suggest10ktwo]}" "<= 30  $(verdict "${m[suggest10ktwo]}" 30 0)" \
  "  --report of the same (load and lookups only)" "${m[report10k]}" ""
q1k=$(awk -v a="${m[suggest1kone]}" -v b="${m[report1kone]}" 'BEGIN { printf "%.3f", a - b }')
r_all=$(ratio "$ttk_all" "${m[suggest1k]}")
r_one=$(ratio "$ttk_all" "${m[suggest1kone]}")
r_query=$(awk -v t="$ttk_key" -v q="$q1k" 'BEGIN { printf "%.0f", t * 1000 / q }')
printf '  %-52s %9.3f\n' \
  "--suggest 1,000 keys x 100k rows, all cores" "${m[suggest1k]}" \
  "  the same on one thread" "${m[suggest1kone]}" \
  "  index and queries (less --report, one thread)" "$q1k" \
  "Translate Toolkit, 1,000 keys x 100k rows (from $ttk_keys)" "$ttk_all"
printf '  %-52s %9s  %s\n' \
  "  ratio to glossmith, all cores" "$r_all" ">= 500  $(verdict "$r_all" 500 1)" \
  "  ratio to glossmith, one thread" "$r_one" "" \
  "  ratio to index and queries, one thread" "$r_query" ""
m1=$(awk -v s="$rss_suggest" -v r="$rss_report" -v f="$size1m" 'BEGIN { printf "%.2f", (s - r) / f }')
printf 'peak resident memory, kB\n'
printf '  %-52s %9s\n' "--suggest 10,000 keys x 1M rows" "$rss_suggest" "--report of the same" "$rss_report" \
  "size of the 1M-row dictionary file" "$size1m"
printf '  %-52s %9s  %s\n' "  the index: the difference over the file" "$m1" "<= 1.0  $(verdict "$m1" 1.0 0)"
