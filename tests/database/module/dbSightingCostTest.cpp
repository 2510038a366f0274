// What a sighting of a phone the campaign served already costs the database must not grow with
// the number of phones it served: CHECK_DEVICE reads about as many pages with a hundred times as
// many of them. The index statistics stay as a new database has them, computed on empty tables, so
// the indexes have to serve without their help.
#include <firebird/Interface.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "CampaignFixture.h"

namespace olvenar::testing {

using namespace db;

namespace {

// Pages this attachment has fetched from the page cache or the disk so far.
std::int64_t PageFetches(Connection& connection) {
  Firebird::ThrowStatusWrapper status(Firebird::fb_get_master_interface()->getStatus());
  const unsigned char item = isc_info_fetches;
  unsigned char buffer[32] = {};
  connection.Handle()->getInfo(&status, 1, &item, sizeof buffer, buffer);
  status.dispose();
  const int length = buffer[1] | buffer[2] << 8;
  std::int64_t fetches = 0;
  for (int i = length - 1; i >= 0; --i)
    fetches = fetches << 8 | buffer[3 + i];
  return fetches;
}

// "(B0:00:00:01:23:45)" for phone 12345, here and in AddServedPhones.
std::string ServedPhone(int number) {
  char text[32];
  std::snprintf(text, sizeof text, "(B0:00:00:%02d:%02d:%02d)", number / 10000 % 100,
                number / 100 % 100, number % 100);
  return text;
}

class SightingCostTest : public CampaignDatabaseTest {
 protected:
  // Phones `from` to `to` - 1, each served the campaign.
  void AddServedPhones(int from, int to) {
    transaction.ExecuteImmediate(
        "execute block as declare i integer = " + std::to_string(from) +
        "; declare d integer; begin while (i < " + std::to_string(to) +
        ") do begin"
        "  insert into DEVICES (DEVICES_MAC, DEVICES_NAME, DEVICES_COD, DEVICES_FIRST_TIME,"
        "      DEVICES_LAST_TIME, DEVICES_COUNT)"
        "    values ('(B0:00:00:' || substring(lpad(:i, 6, '0') from 1 for 2) || ':'"
        "      || substring(lpad(:i, 6, '0') from 3 for 2) || ':'"
        "      || substring(lpad(:i, 6, '0') from 5 for 2) || ')',"
        "      'Phone', 0, current_timestamp, current_timestamp, 1)"
        "    returning DEVICES_ID into :d;"
        "  insert into PROCESSED (PROCESSED_CAMPAIGNS_ID, PROCESSED_DEVICES_ID,"
        "      PROCESSED_DATE_TIME) values (" +
        std::to_string(campaign) + ", :d, current_timestamp); i = i + 1; end end");
    transaction.Commit();
  }

  // The fewest pages a sighting of one of the phones `from` to `from` + 9 reads, after two
  // sightings have loaded the procedure. Each is rolled back, leaving nothing to clean up.
  std::int64_t SightingCost(int from) {
    const auto sight = [&](int phone) {
      EXPECT_EQ(CheckDevice(transaction, Sighting(ServedPhone(phone), campaign)), dsAlreadyServed)
          << ServedPhone(phone);
      transaction.Rollback();
    };
    sight(from + 10);
    sight(from + 11);
    std::int64_t fewest = std::numeric_limits<std::int64_t>::max();
    for (int phone = from; phone < from + 10; ++phone) {
      const std::int64_t before = PageFetches(connection);
      sight(phone);
      fewest = std::min(fewest, PageFetches(connection) - before);
    }
    return fewest;
  }

  std::int32_t campaign = AddFileCampaign("Steady");
};

TEST_F(SightingCostTest, AServedPhoneCostsTheSameWithAHundredTimesAsManyServedPhones) {
  AddServedPhones(0, 1000);
  const std::int64_t small = SightingCost(500);
  AddServedPhones(1000, 100000);
  // A level more in a tree of keys is a page more, and the engine's own bookkeeping varies by a
  // few; a walk through the campaign's rows would add about sixty.
  EXPECT_LE(SightingCost(50000), small + 15);
}

}  // namespace
}  // namespace olvenar::testing
