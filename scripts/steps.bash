# The steps ./glossmith and ./run-tests take before their work, sourced by both. Each step
# says one line on stderr; the first one that fails ends the script with one line saying
# what is needed. Set `step_name` (the prefix of those lines), `step_top` (the source
# folder) and `step_log` (a file that takes the steps' own output, or empty for the
# terminal) before calling them.

# Runs a command with its output going to the log (or the terminal without one).
step_run() {
  if [ -n "$step_log" ]; then
    "$@" >>"$step_log" 2>&1 </dev/null
  else
    "$@"
  fi
}

step_fail() {
  echo "$step_name: $1" >&2
  exit 1
}

step_failed_see_log() {
  if [ -n "$step_log" ]; then
    step_fail "$1 failed; see ${step_log#"$PWD"/}"
  fi
  step_fail "$1 failed"
}

# step_install_packages build|test: installs what scripts/install-deps lists as missing.
step_install_packages() {
  local set=$1 option=() missing
  [ "$set" = test ] && option=(--tests)
  missing=$("$step_top/scripts/install-deps" --missing "${option[@]}" | tr '\n' ' ') ||
    step_fail "cannot list the installed packages (dpkg-query)"
  missing=${missing% }
  [ -n "$missing" ] || return 0
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    step_fail "installing the $set packages needs root or sudo: run \`sudo scripts/install-deps${option[*]:+ ${option[*]}}\` once, or install: $missing"
  fi
  echo "$step_name: installing packages: $missing" >&2
  # sudo asks on the terminal, not through the log.
  if [ -n "$step_log" ]; then
    "$step_top/scripts/install-deps" "${option[@]}" >>"$step_log" 2>&1 || step_failed_see_log "installing packages"
  else
    "$step_top/scripts/install-deps" "${option[@]}" || step_failed_see_log "installing packages"
  fi
}

# step_configure <cmake arguments>
step_configure() {
  echo "$step_name: configuring" >&2
  step_run cmake "$@" || step_failed_see_log "configuring"
}

# step_build <cmake --build arguments>: with a log, the build's progress is one line that
# counts up on a terminal; without one, the build speaks for itself.
step_build() {
  local percent=-1 line status
  if [ -z "$step_log" ] || [ ! -t 2 ]; then
    echo "$step_name: building" >&2
  else
    printf '%s: building' "$step_name" >&2
  fi
  if [ -z "$step_log" ]; then
    cmake --build "$@" || step_failed_see_log "building"
    return 0
  fi
  set +e
  cmake --build "$@" </dev/null 2>&1 | {
    while IFS= read -r line; do
      printf '%s\n' "$line" >>"$step_log"
      if [ -t 2 ] && [[ $line =~ ^\[\ *([0-9]+)%\] ]] && ((BASH_REMATCH[1] > percent)); then
        percent=${BASH_REMATCH[1]}
        printf '\r%s: building (%d%%)' "$step_name" "$percent" >&2
      fi
    done
    if [ -t 2 ]; then echo >&2; fi
  }
  status=${PIPESTATUS[0]}
  set -e
  [ "$status" -eq 0 ] || step_failed_see_log "building"
}
