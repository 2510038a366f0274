# shellcheck shell=bash
# Shared by the fuzz/run-*.sh scripts: source it with the script's arguments, the build tree
# that holds the fuzz targets (see `make fuzz`) and the seconds each target runs (default 60).

if [[ $# -lt 1 ]]; then
  echo "usage: $0 BUILD_DIR [SECONDS]" >&2
  exit 2
fi
out="$(cd "$1" && pwd)/fuzz"
seconds="${2:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# seed_hex FILE HEX: writes a seed from hexadecimal byte pairs.
seed_hex() {
  local file="$1" hex="$2" escaped="" byte
  for byte in $hex; do escaped+="\\x$byte"; done
  printf '%b' "$escaped" >"$file"
}

# run_fuzzer NAME CORPUS [DICT]: runs the fuzz target NAME on CORPUS; a crashing input is left
# beside the target under its name. Fails when the fuzzer finds a crash.
run_fuzzer() {
  local name="$1" corpus="$2" dict="${3:-}"
  local options=(-max_total_time="$seconds" -artifact_prefix="$out/$name-" -print_final_stats=1)
  if [[ -n "$dict" ]]; then options+=(-dict="$dict"); fi
  "$out/$name" "${options[@]}" "$corpus"
}
