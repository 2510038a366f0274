/*
 * Caches, per campaign id, the fault FindContentFault found together with a hash of the content it
 * checked. A repeat check still reads the campaign in a unit of work and hashes it, but decodes
 * only when the hash has changed. A campaign that is gone drops its verdict.
 */
#include "contentFaultCache.h"

#include <QHash>

#include "dbCampaigns.h"
#include "dbTransaction.h"

namespace olvenar {

namespace {

// Absent data hashes like empty data; the type is the seed, so a type change alone changes the
// hash unless the two hashes collide.
std::size_t ContentHash(const olvenar::db::CampaignContent& campaign) {
  const auto* bytes = campaign.Data ? reinterpret_cast<const char*>(campaign.Data->data()) : "";
  const qsizetype size = campaign.Data ? static_cast<qsizetype>(campaign.Data->size()) : 0;
  return qHash(QByteArrayView(bytes, size), static_cast<std::size_t>(campaign.Type));
}

}  // namespace

ContentFault ContentFaultCache::Check(olvenar::db::Transaction& transaction,
                                      std::int32_t campaignId) {
  return olvenar::db::InUnitOfWork(transaction, [&] {
    const auto campaign = olvenar::db::GetCampaignContent(transaction, campaignId);
    if (!campaign) {
      // Erasing keeps a campaign that is gone and a later campaign with the same id from sharing
      // an old verdict.
      verdicts_.erase(campaignId);
      return ContentFault::None;
    }
    const std::size_t hash = ContentHash(*campaign);
    if (const auto known = verdicts_.find(campaignId);
        known != verdicts_.end() && known->second.ContentHash == hash)
      return known->second.Fault;
    const ContentFault fault = FindContentFault(*campaign);
    verdicts_[campaignId] = Verdict{hash, fault};
    return fault;
  });
}

}  // namespace olvenar
