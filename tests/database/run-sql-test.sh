#!/bin/sh
# Usage: run-sql-test.sh SCRIPT EXPECTED
# Makes a fresh embedded database from the schema and the shared test fixture, runs SCRIPT on it
# with isql and compares the output with EXPECTED; a mismatch prints a unified diff and fails.
# Where a failure happened (script and procedure line numbers, the number of a database exception)
# is dropped from the output, so that editing a script or the schema leaves expected errors alone.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 SCRIPT EXPECTED" >&2
  exit 2
fi
script=$1
expected=$2
here=$(cd "$(dirname "$0")" && pwd)
schema=$here/../../database/schema/olvenar.sql
fixture=$here/sql/fixture.sql
isql=${ISQL:-isql-fb}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
database=$work/test.fdb

echo "create database '$database' user 'SYSDBA' default character set UTF8;" | "$isql" -q
"$isql" -q -bail -user SYSDBA -ch UTF8 -i "$schema" "$database"
"$isql" -q -bail -user SYSDBA -ch UTF8 -i "$fixture" "$database"
"$isql" -q -m -m2 -pag 32000 -user SYSDBA -ch UTF8 -i "$script" "$database" >"$work/raw" 2>&1 || true

sed -E \
  -e '/^(At|After) line [0-9]+ in file /d' \
  -e 's/ line: [0-9]+, col: [0-9]+//' \
  -e 's/^exception [0-9]+$/exception/' \
  "$work/raw" >"$work/actual"

if ! diff -u "$expected" "$work/actual"; then
  echo "FAILED: $script" >&2
  exit 1
fi
