#!/usr/bin/env bash
# Checks the Debian package that make package built, as an administrator meets it: the
# validators first (lintian with no errors, the desktop entry, the AppStream metadata), then it is
# installed with apt-get, its service unit verified, the installed olvenar-headless run for a few
# seconds on the installed demo scenario with a fresh database, and the demo phones' inboxes
# checked; the package is removed again whatever the outcome. Needs root (apt-get).
#   scripts/check-package.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:?usage: $0 BUILD_DIR}
packages=("$build"/olvenar_*.deb)
if ((${#packages[@]} != 1)) || [[ ! -f ${packages[0]} ]]; then
  echo "Expected one olvenar_*.deb in $build: run make package first." >&2
  exit 1
fi
package=$(realpath "${packages[0]}")
# Phones of the demo scenario that accept every push and are in range from the start.
ACCEPTING_PHONES=(anna lena workstation-07 pocket-pc)
RUN_SECONDS=25

echo "== lintian"
lintian --fail-on error "$package"
echo "== desktop-file-validate"
desktop-file-validate packaging/org.olvenar.Olvenar.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$build/packaging/org.olvenar.Olvenar.metainfo.xml"

echo "== apt-get install $package"
work=$(mktemp -d)
remove() {
  DEBIAN_FRONTEND=noninteractive apt-get purge -y olvenar > "$work/purge.log" 2>&1 ||
    cat "$work/purge.log" >&2
  rm -rf "$work"
}
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y "$package" > "$work/install.log" 2>&1 ||
  { cat "$work/install.log" >&2; exit 1; }

echo "== systemd-analyze verify"
systemd-analyze verify olvenar-headless.service

echo "== the installed programs"
for program in olvenar olvenar-headless olvenar-scan olvenar-send olvenar-db olvenar-setup; do
  "/usr/bin/$program" --version
  man -w "$program" > /dev/null
done

echo "== olvenar-headless --demo for $RUN_SECONDS s on a fresh database"
export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
olvenar-db create "$work/demo.fdb" > /dev/null
/usr/share/olvenar/add-demo-campaigns.sh /usr/bin/olvenar-db "$work/demo.fdb" > /dev/null
status=0
olvenar-headless --database "$work/demo.fdb" --demo --duration "$RUN_SECONDS" \
  > "$work/events.log" 2> "$work/errors.log" || status=$?
faults=()
((status == 0)) || faults+=("olvenar-headless ended with status $status")
for phone in "${ACCEPTING_PHONES[@]}"; do
  inbox=$XDG_DATA_HOME/Olvenar/demo/inbox/$phone
  [[ -n $(ls -A "$inbox" 2>/dev/null) ]] || faults+=("the demo phone $phone received nothing")
done
if ((${#faults[@]})); then
  printf 'FAIL: %s\n' "${faults[@]}" >&2
  echo "-- events:" >&2; cat "$work/events.log" >&2
  echo "-- errors:" >&2; cat "$work/errors.log" >&2
  exit 1
fi
echo "The demo phones ${ACCEPTING_PHONES[*]} received their files:"
ls "$XDG_DATA_HOME/Olvenar/demo/inbox/"*
