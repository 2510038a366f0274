#!/usr/bin/env bash
# Runs the SDP parser fuzzer of BUILD_DIR for SECONDS seconds (default 60) on a corpus seeded with
# valid attribute lists. Exits non-zero when the fuzzer finds a crash; the crashing input is left
# beside the fuzzer in BUILD_DIR/fuzz/.
set -euo pipefail
# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh" "$@"

corpus="$out/sdp-corpus"
mkdir -p "$corpus"

# Object Push: class list, RFCOMM channel 12, UTF-8 language base, profile list, name.
seed_hex "$corpus/object-push" "35 57 09 00 00 0A 00 01 00 05 09 00 01 35 03 19 11 05 \
  09 00 04 35 11 35 03 19 01 00 35 05 19 00 03 08 0C 35 03 19 00 08 \
  09 00 06 35 09 09 65 6E 09 00 6A 09 01 00 09 00 09 35 08 35 06 19 11 05 09 01 00 \
  09 01 00 25 11 4F 42 45 58 20 4F 62 6A 65 63 74 20 50 75 73 68 00"
# Serial port before the real class, L2CAP parameter, UTF-16 name and description.
seed_hex "$corpus/utf16-serial" "35 4D 09 00 00 0A 00 01 00 06 09 00 01 35 06 19 11 01 19 11 06 \
  09 00 04 35 14 35 06 19 01 00 09 00 03 35 05 19 00 03 08 0A 35 03 19 00 08 \
  09 00 06 35 09 09 65 6E 09 00 04 09 01 00 09 01 00 25 04 46 00 54 00 \
  09 01 01 26 00 04 3D D8 00 DE"
# Two records in one answer: a 128-bit and a 32-bit class, a 16-bit sequence and a 32-bit one.
seed_hex "$corpus/two-records" "36 00 40 35 1E 09 00 00 0A 00 01 00 07 09 00 01 35 11 \
  1C 12 34 56 78 9A BC DE F0 01 23 45 67 89 AB CD EF \
  36 00 1D 09 00 00 0A 00 01 00 08 09 00 01 36 00 05 1A 00 01 11 05 \
  09 03 03 37 00 00 00 02 08 FF"

run_fuzzer sdp_parser_fuzzer "$corpus" "$root/fuzz/sdp.dict"
