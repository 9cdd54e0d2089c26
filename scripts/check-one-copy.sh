#!/bin/bash
# Fails when one process of the build would hold two copies of one of our
# functions or variables: a static library linked into a shared library and
# again into a program (or into a second shared library) that loads it.
# Each copy would keep its own statics (response tables, message sinks,
# counters), and which copy a caller reaches would depend on the linker.
#
#   check-one-copy.sh BIN_DIR
#
# For every program in BIN_DIR it lists the program's own global
# definitions and those of each library it loads from BIN_DIR; a name
# defined in two of them is reported. Weak definitions (inline functions,
# templates) and unique ones (inline variables) are merged by the loader
# and pass. A Qt resource may be registered by several libraries: Qt finds
# the same pictures through either, so its two functions pass too.
set -u
export LC_ALL=C
bin=${1:?usage: check-one-copy.sh BIN_DIR}
bin=$(cd "$bin" && pwd)
faults=0
checked=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

definitions() {  # file, nm flags...: "name" per strong global definition
  local file=$1; shift
  nm "$@" --defined-only "$file" 2>/dev/null |
    awk '$2 ~ /^[TDBR]$/ && $3 !~ /^(_init|_fini|_edata|_end|__bss_start|_etext|__data_start|data_start|_IO_stdin_used|__dso_handle)$/ \
         && $3 !~ /q(Init|Cleanup)Resources_/ {print $3}' | sort -u
}

for program in "$bin"/*; do
  [[ -f $program && -x $program ]] || continue
  [[ $(head -c 4 "$program" 2>/dev/null | od -An -c | tr -d ' ') == 177ELF ]] || continue
  [[ $program == *.so* ]] && continue
  libraries=$(ldd "$program" 2>/dev/null | awk -v b="$bin/" 'index($3, b) == 1 {print $3}')
  [[ -n $libraries ]] || continue
  checked=$((checked + 1))
  for library in $libraries; do
    listed=$work/$(basename "$library")
    [[ -f $listed ]] || definitions "$library" -D | sed "s|\$| $(basename "$library")|" > "$listed"
  done
  for library in $libraries; do cat "$work/$(basename "$library")"; done | sort > "$work/libs"
  definitions "$program" --extern-only | sed "s|\$| $(basename "$program")|" |
    sort -m - "$work/libs" > "$work/all"
  twice=$(awk '{n[$1]++; where[$1] = where[$1] " " $2} END {for (s in n) if (n[s] > 1) print s ":" where[s]}' "$work/all")
  if [[ -n $twice ]]; then
    echo "$(basename "$program"): defined twice in one process:"
    echo "$twice" | head -n 20 | c++filt
    faults=$((faults + 1))
  fi
done
echo "$checked programs checked, $faults with a definition twice"
[[ $checked -gt 0 && $faults -eq 0 ]]
