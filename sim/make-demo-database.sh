#!/usr/bin/env bash
# Makes the demo's campaign database once, with the demo campaigns in it.
#   sim/make-demo-database.sh BUILD_DIR DATABASE
set -euo pipefail
build=$1
database=$(realpath -m "$2")
[[ -e $database ]] && exit 0

mkdir -p "$(dirname "$database")"
"$build/database/olvenar-db" create "$database"
bash "$(dirname "$0")/add-demo-campaigns.sh" "$build/database/olvenar-db" "$database"
