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
