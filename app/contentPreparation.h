// Writes the content of a radio's campaign into a file of its own for one phone.
#pragma once

#include <QString>
#include <cstdint>

namespace olvenar::db {
class Transaction;
}

namespace qmb {

// The path of the file to push to that phone, empty when the campaign is 0 or gone. A file or
// vCard campaign is written as stored, a promotion is rendered with the phone's coupon. Any error
// rolls the transaction back and is raised on (ContentError for the content, the database's own
// error for the database); success commits.
QString PrepareCampaignFile(olvenar::db::Transaction& transaction, std::int32_t campaignId,
                            int radio, const QString& address);

}  // namespace qmb
