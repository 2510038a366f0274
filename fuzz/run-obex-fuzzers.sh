#!/usr/bin/env bash
# Runs the OBEX session fuzzer and the folder-listing XML fuzzer of BUILD_DIR for SECONDS seconds
# each (default 60) on corpora seeded with valid exchanges and listings. Exits non-zero when a
# fuzzer finds a crash; the crashing input is left beside the fuzzer in BUILD_DIR/fuzz/.
set -euo pipefail

# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh" "$@"

session_corpus="$out/obex-session-corpus"
xml_corpus="$out/xml-listing-corpus"
mkdir -p "$session_corpus" "$xml_corpus"

# Session seeds: a mode byte (1 chains operations in the handlers), then operation and argument
# pairs; 0C n feeds the next n bytes as responses. The server maximum is 256 throughout.
connected="00 00 0C 07 A0 00 07 10 00 01 00"
seed_hex "$session_corpus/push" "00 $connected 01 05 0C 03 90 00 03 0C 03 90 00 03 \
  0C 03 A0 00 03 08 00 0C 03 A0 00 03"
seed_hex "$session_corpus/chained-push" "01 $connected 0C 03 90 00 03 0C 03 90 00 03 \
  0C 03 A0 00 03 0C 03 A0 00 03"
seed_hex "$session_corpus/get-with-id" "00 00 00 0C 0C A0 00 0C 10 00 01 00 CB 00 00 00 2A 02 00 \
  0C 11 90 00 11 C3 00 00 00 05 48 00 05 48 65 48 00 04 21 0C 09 A0 00 09 49 00 06 6C 6C 6F"
seed_hex "$session_corpus/abort" "00 $connected 01 08 0C 03 90 00 03 07 00 0C 03 90 00 03 \
  0C 03 A0 00 03"
seed_hex "$session_corpus/timeout" "00 $connected 01 05 0C 03 90 00 03 09 FF 09 FF"
seed_hex "$session_corpus/folders" "00 $connected 04 03 0C 03 A0 00 03 04 01 0C 03 A0 00 03 \
  05 03 0C 03 C3 00 03 03 03 0C 03 A0 00 03 0A 00"
seed_hex "$session_corpus/listing" "00 $connected 06 00 0C 6A 90 00 6A 48 00 67 \
  3C 3F 78 6D 6C 20 76 65 72 73 69 6F 6E 3D 22 31 2E 30 22 3F 3E 3C 66 6F 6C 64 65 72 2D 6C 69 \
  73 74 69 6E 67 20 76 65 72 73 69 6F 6E 3D 22 31 2E 30 22 3E 3C 66 6F 6C 64 65 72 20 6E 61 6D \
  65 3D 22 61 22 20 75 73 65 72 2D 70 65 72 6D 3D 22 52 57 44 22 2F 3E 3C 66 69 6C 65 20 6E 61 \
  6D 65 3D 22 62 2E 6A 0C 41 A0 00 41 49 00 3E 70 67 22 20 73 69 7A 65 3D 22 33 22 20 6D 6F 64 \
  69 66 69 65 64 3D 22 32 30 32 34 30 31 30 31 54 31 32 30 30 30 30 5A 22 2F 3E 3C 2F 66 6F 6C \
  64 65 72 2D 6C 69 73 74 69 6E 67 3E"

printf '%s' '<?xml version="1.0"?>
<!DOCTYPE folder-listing SYSTEM "obex-folder-listing.dtd">
<folder-listing version="1.0"><parent-folder/>
<folder name="Pictures" user-perm="RW" created="20240229T235959Z"/>
<file name="Tom &amp; Jerry &#233;.jpg" size="12345" user-perm="RWD" modified="20231105T081500"/>
</folder-listing>' >"$xml_corpus/listing"
printf '%s' '<a b="1"><!-- c --><![CDATA[ <d> ]]><?e f?><g h='"'"'i'"'"'/></a>' >"$xml_corpus/markup"

status=0
run_fuzzer obex_session_fuzzer "$session_corpus" "$root/fuzz/obex_session.dict" || status=$?
run_fuzzer xml_listing_fuzzer "$xml_corpus" "$root/fuzz/xml_listing.dict" || status=$?
exit "$status"
