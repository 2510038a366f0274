// Writes the content of a radio's campaign into a file of its own for one phone.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace olvenar::db {
class Transaction;
struct CampaignContent;
}  // namespace olvenar::db

namespace olvenar {

// What keeps a campaign's content from reaching any phone: the campaign's fault, never a phone's.
enum class ContentFault { None, EmptyFile, UnreadablePicture, UnknownType };

// A file or vCard campaign without bytes, a promotion whose stored picture does not decode (no
// picture at all is fine: the text goes on white), a type that is none of the three.
ContentFault FindContentFault(const olvenar::db::CampaignContent& campaign);

// The path of the file to push to that phone, empty when the campaign is 0 or gone. A file or
// vCard campaign is written as stored, a promotion is rendered with the phone's coupon. Any error
// rolls the transaction back and is raised on (ContentError for the content, the database's own
// error for the database); success commits.
QString PrepareCampaignFile(olvenar::db::Transaction& transaction, std::int32_t campaignId,
                            int radio, const QString& address);

// A promotion's picture as one phone gets it: the stored picture with the message and, when there
// is one, the coupon, as a baseline JPEG. ContentError when the stored picture is no JPEG.
QByteArray PromotionJpeg(const olvenar::db::CampaignContent& campaign,
                         std::optional<std::uint32_t> coupon);

}  // namespace olvenar
