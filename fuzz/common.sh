# shellcheck shell=bash
# Shared by the fuzz/run-*.sh scripts: source it with the script's arguments. Fuzzers are built
# with libFuzzer, ASan and UBSan into build-fuzz/ and run for SECONDS seconds (the first argument,
# default 60).

seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/build-fuzz"
mkdir -p "$out"

# build_fuzzer NAME SOURCES...: compiles fuzz/NAME.cpp with the code under test into
# build-fuzz/NAME; further compiler options may follow the sources.
build_fuzzer() {
  local name="$1"
  shift
  "${CLANGXX:-clang++}" -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined \
    -fno-sanitize-recover=undefined -I "$root/qmb" "$root/fuzz/$name.cpp" "$@" -o "$out/$name"
}

# seed_hex FILE HEX: writes a seed from hexadecimal byte pairs.
seed_hex() {
  local file="$1" hex="$2" escaped="" byte
  for byte in $hex; do escaped+="\\x$byte"; done
  printf '%b' "$escaped" >"$file"
}

# run_fuzzer NAME CORPUS [DICT]: runs build-fuzz/NAME on CORPUS; a crashing input is left in
# build-fuzz/ under the fuzzer's name. Fails when the fuzzer finds a crash.
run_fuzzer() {
  local name="$1" corpus="$2" dict="${3:-}"
  local options=(-max_total_time="$seconds" -artifact_prefix="$out/$name-" -print_final_stats=1)
  if [[ -n "$dict" ]]; then options+=(-dict="$dict"); fi
  "$out/$name" "${options[@]}" "$corpus"
}
