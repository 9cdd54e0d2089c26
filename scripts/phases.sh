# Runs the steps of a script as named phases and prints, at the end, the
# wall and CPU time of each. Sourced by the scripts:
#   . scripts/phases.sh
#   phase "normal build" scripts/build.sh build all
#   phase_beside "sanitizer build" scripts/build.sh build-sanitize headless_tests
#   phase "normal tests" ctest ...
#   phases_wait
# CPU time is the user and system time of every process the phase started
# and waited for (the compilers, the tests), as the shell's `times` counts it.
# A phase beside the others runs at the lowest priority, so that it takes
# only the processor time the phases in front leave idle (tests that wait
# on an instrument's real time); its output follows once it has finished.

phases_log="$(mktemp)"
phases_times="$(mktemp)"
_phases_beside=""
_phases_beside_output=""
_phases_count=0

_phases_now() {
  date +%s.%N
}

phases_started="$(_phases_now)"

# Seconds of user + system time of the shell's finished children so far.
# `times` runs in this shell (a command substitution's subshell would count
# only its own children), the reading in a subshell.
_phases_cpu() {
  times >"$phases_times.$1"
  _phases_cpu_seconds="$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) {
      split($i, part, "m"); sub("s", "", part[2])
      total += part[1] * 60 + part[2]
    }
    printf "%.1f\n", total
  }' "$phases_times.$1")"
  rm -f "$phases_times.$1"
}

# Runs one phase and logs its line. Called in a subshell of its own: its
# `times` then counts this phase's processes alone, even while a phase
# beside it ends and is reaped by the script's shell.
_phases_measured() {
  _phase_name="$1"
  _phase_place="$2"
  _phase_number="$3"
  shift 3
  _phase_wall="$(_phases_now)"
  _phases_cpu "$_phase_place"
  _phase_cpu="$_phases_cpu_seconds"
  _phase_status=0
  "$@" || _phase_status=$?
  _phases_cpu "$_phase_place"
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$_phase_number" "$_phase_name" \
    "$(awk -v a="$_phase_wall" -v b="$(_phases_now)" 'BEGIN { printf "%.1f", b - a }')" \
    "$(awk -v a="$_phase_cpu" -v b="$_phases_cpu_seconds" 'BEGIN { printf "%.1f", b - a }')" \
    "$_phase_status" "$_phase_place" >>"$phases_log"
  return "$_phase_status"
}

phase() {
  _phase_title="$1"
  shift
  _phases_count=$((_phases_count + 1))
  echo "== $_phase_title"
  (_phases_measured "$_phase_title" front "$_phases_count" "$@")
}

# Starts a phase beside the next ones; phases_wait waits for it.
phase_beside() {
  _phase_title="$1"
  shift
  echo "== $_phase_title (beside the next phases, at the lowest priority)"
  _phases_count=$((_phases_count + 1))
  _phase_output="$(mktemp)"
  (_phases_measured "$_phase_title" beside "$_phases_count" nice -n 19 "$@" >"$_phase_output" 2>&1) &
  _phases_beside="$_phases_beside $!"
  _phases_beside_output="$_phases_beside_output $_phase_output"
}

# Waits for the phases beside, prints their output and fails when one failed.
phases_wait() {
  _phases_wait_status=0
  for _phases_pid in $_phases_beside; do
    wait "$_phases_pid" || _phases_wait_status=$?
  done
  for _phases_output in $_phases_beside_output; do
    cat "$_phases_output"
    rm -f "$_phases_output"
  done
  _phases_beside=""
  _phases_beside_output=""
  return "$_phases_wait_status"
}

_phases_clock() {
  awk -v s="$1" 'BEGIN { s = int(s + 0.5); printf "%d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60 }'
}

# Prints the table of the phases run so far, in the order they started; the
# scripts call it on exit, so that a failed phase still shows what it took.
# A phase beside others shares their wall time: the total's wall is the time
# from the first phase's start to now, its CPU the sum of the phases'.
phases_summary() {
  phases_wait || true
  [ -s "$phases_log" ] || return 0
  echo "== Time of each phase (CPU: user + system of all its processes, on $(nproc 2>/dev/null || echo '?') cores)"
  printf '%-18s %10s %10s\n' "phase" "wall" "CPU"
  total_cpu=0
  sort -n "$phases_log" >"$phases_times"
  while IFS="$(printf '\t')" read -r number name wall cpu status place; do
    note=""
    [ "$place" = front ] || note="  (beside)"
    [ "$status" -eq 0 ] || note="$note  (failed)"
    printf '%-18s %10s %10s%s\n' "$name" "$(_phases_clock "$wall")" "$(_phases_clock "$cpu")" "$note"
    total_cpu="$(awk -v a="$total_cpu" -v b="$cpu" 'BEGIN { print a + b }')"
  done <"$phases_times"
  total_wall="$(awk -v a="$phases_started" -v b="$(_phases_now)" 'BEGIN { printf "%.1f", b - a }')"
  printf '%-18s %10s %10s\n' "total" "$(_phases_clock "$total_wall")" "$(_phases_clock "$total_cpu")"
  rm -f "$phases_log" "$phases_times"
}
