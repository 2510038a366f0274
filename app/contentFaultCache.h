// The verdict on each campaign's stored content, kept between cycles: a radio checks its campaign
// at the start of every cycle, and a promotion's picture is decoded again only when the stored
// content has changed (an editor may change a campaign while sending is on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>

#include "contentPreparation.h"

namespace olvenar {

class ContentFaultCache {
 public:
  // The fault of a stored campaign, None when it is gone. Database errors roll back and are raised
  // on; success commits.
  ContentFault Check(olvenar::db::Transaction& transaction, std::int32_t campaignId);

 private:
  struct Verdict {
    std::size_t ContentHash;
    ContentFault Fault;
  };
  std::unordered_map<std::int32_t, Verdict> verdicts_;
};

}  // namespace olvenar
