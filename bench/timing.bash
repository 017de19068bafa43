# Timing helpers of the side-by-side scripts (sourced): `run NAME COMMAND...` appends one
# timed run to $data/times.NAME (seconds) and stops the script on a failure, `median NAME`
# gives the median of those runs. Needs $data; failures are named after the script.
now() { echo "${EPOCHREALTIME/./}"; }  # microseconds

run() {
  local name=$1; shift
  local start end
  start=$(now)
  "$@" >/dev/null 2>"$data/stderr.$name" || {
    echo "$(basename "$0"): $name failed:" >&2; cat "$data/stderr.$name" >&2; exit 1
  }
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f\n", (b - a) / 1e6 }' >>"$data/times.$name"
}
median() { sort -g "$data/times.$1" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# `build_tools` sets $glossmith and $gen from the Release tree $build (made from $top when a
# binary is missing) and stops the script when /usr/bin/time is missing; `peak COMMAND...`
# gives the command's peak resident memory in kB.
build_tools() {
  if [ ! -x "$build/app/glossmith" ] || [ ! -x "$build/bench/glossmith_gen" ]; then
    cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DGLOSSMITH_GUI=OFF >/dev/null
    cmake --build "$build" --target glossmith glossmith_gen -j 2 >/dev/null
  fi
  glossmith=$build/app/glossmith
  gen=$build/bench/glossmith_gen
  [ -x /usr/bin/time ] || { echo "$(basename "$0"): /usr/bin/time is missing (Debian package time)" >&2; exit 1; }
}
peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident set size/ { print $2 }'; }
