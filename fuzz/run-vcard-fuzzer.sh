#!/usr/bin/env bash
# Runs the card reader fuzzer of BUILD_DIR for SECONDS seconds (default 60) on a corpus seeded with
# written and hand-made cards. Exits non-zero when the fuzzer finds a crash; the crashing input is
# left beside the fuzzer in BUILD_DIR/fuzz/.
set -euo pipefail

# shellcheck source=SCRIPTDIR/common.sh
source "$(dirname "$0")/common.sh" "$@"

corpus="$out/vcard-corpus"
mkdir -p "$corpus"

# Writes a seed from text with backslash escapes.
seed() { printf '%b' "$2" >"$corpus/$1"; }

# A written card: every property kind, a soft break, a note with CR LF.
seed written 'BEGIN:VCARD\r\nVERSION:2.1\r\n'\
'ORG;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=41=63=6D=65;=53\r\n'\
'ADR;DOM;HOME;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:;;=4D=61=69=6E;=4F=73=6C=6F;;;\r\n'\
'NOTE;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=48=69=0D=0A=D0=96=D0=96=D0=96=D0=96=D0=96=D0=96=\r\n'\
'=D0=96=0D=0A\r\nURL:http://a/\r\nURL:http://b/\r\n'\
'FN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=41=6E=6E\r\n'\
'N;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:=4C=65=65;=41=6E=6E;;;\r\n'\
'EMAIL;INTERNET:a@b\r\nTEL;WORK;CELL:+47 1\r\nEND:VCARD\r\n'
# Two cards with junk, folded lines, ISO-8859-5 and a lower-case character set.
seed mixed 'junk\nbegin:vcard\nFN:Ann\n  Lee\nN;CHARSET=ISO-8859-5;ENCODING=QUOTED-PRINTABLE:=C3=A9\n'\
'TITLE;CHARSET=utf-8;ENCODING=quoted-printable:=E9=\n=41\nEND:VCARD\nmore\nBEGIN:VCARD\rTEL:1\rEND:VCARD'
# Windows-1252 text and a soft break at the end of the card.
seed cp1252 'BEGIN:VCARD\r\nFN:Caf\xe9\r\nNOTE;ENCODING=QUOTED-PRINTABLE:=41=\r\nEND:VCARD\r\n'

run_fuzzer vcard_fuzzer "$corpus" "$root/fuzz/vcard_fuzzer.dict"
