#!/usr/bin/env bash
# Adds the demo campaigns to a campaign database: a file, a vCard and a promotion with coupons,
# all running continuously, and sender settings quick enough to watch. The campaigns' files lie in
# campaigns/ beside the script, in the source tree as where the package installs it.
#   add-demo-campaigns.sh OLVENAR_DB DATABASE    (OLVENAR_DB: the olvenar-db program to use)
set -euo pipefail
db=("$1")
database=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
"${db[@]}" add-campaign "$database" --type file --name "Welcome note" \
  --content "$here/campaigns/welcome.txt"
"${db[@]}" add-campaign "$database" --type vcard --name "Shop contact" \
  --content "$here/campaigns/olvenar-shop.vcf"
"${db[@]}" add-campaign "$database" --type promotion --name "Summer sale" \
  --content "$here/campaigns/summer-sale.jpg" --message "Your coupon:" --coupon-hours 48
# Short inquiries and sleeps, so every radio goes through its cycles within a minute.
isql-fb -q -user SYSDBA ${OLVENAR_DB_PASSWORD:+-password "$OLVENAR_DB_PASSWORD"} "$database" <<'SQL'
update SETTINGS set SETTINGS_DISC_TIMEOUT = 4, SETTINGS_SLEEP = 3, SETTINGS_DELAY = 1;
commit;
SQL
