#!/usr/bin/env bash
# Adds the demo campaigns to a campaign database: a file, a vCard and a promotion with coupons,
# all running continuously, and sender settings quick enough to watch.
#   sim/add-demo-campaigns.sh BUILD_DIR DATABASE
set -euo pipefail
build=$1
database=$(realpath -m "$2")
here=$(cd "$(dirname "$0")" && pwd)
db=("$build/database/olvenar-db")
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
