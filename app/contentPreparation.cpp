/*
 * Turns a stored campaign into the file one phone is sent, and judges beforehand whether a
 * campaign's content can be sent at all. PrepareCampaignFile reads the campaign in a unit of work,
 * builds the phone's path, writes file and vCard bytes as stored, and renders a promotion to JPEG,
 * with a new coupon when the campaign uses coupons. FindContentFault applies the checks writing
 * would meet, decoding a promotion's picture without rendering it.
 */
#include "contentPreparation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "contentError.h"
#include "contentFolders.h"
#include "dbCampaigns.h"
#include "dbSender.h"
#include "dbTransaction.h"
#include "jpegCodec.h"
#include "promotionPicture.h"

namespace olvenar {

namespace {

constexpr int kJpegQuality = 90;

// Absent data gives an empty array, which every caller here treats as no content.
QByteArray AsBytes(const std::optional<olvenar::db::Bytes>& data) {
  if (!data) return {};
  return {reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size())};
}

QString AsText(const std::optional<std::string>& text) {
  return text ? QString::fromStdString(*text) : QString();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // Truncate leaves no tail of an older, longer file under the same name; a write shorter than the
  // bytes counts as failure.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw ContentError("Cannot write " + path.toStdString() + ": " +
                       file.errorString().toStdString());
}

// A new coupon for the phone's push when the campaign gives coupons.
std::optional<std::uint32_t> CouponFor(olvenar::db::Transaction& transaction,
                                       const olvenar::db::CampaignContent& campaign,
                                       const QString& address) {
  // Only UseCoupon exactly 1 gives a coupon; missing, 0 or 2 give none, and no code is generated
  // then.
  if (campaign.UseCoupon.value_or(0) != 1) return std::nullopt;
  return olvenar::db::GenCouponCode(transaction, address.toStdString());
}

QString WriteCampaignFile(olvenar::db::Transaction& transaction,
                          const olvenar::db::CampaignContent& campaign, int radio,
                          const QString& address) {
  // PreparedFilePath raises ContentError for an unsafe name before any folder or file is touched.
  const QString path = PreparedFilePath(radio, address, QString::fromStdString(campaign.FileName));
  const QString folder = QFileInfo(path).path();
  // mkdir makes only the phone's folder, so the radio folder must already exist;
  // CreateRadioWorkFolders makes those.
  if (!QDir(folder).exists() && !QDir().mkdir(folder))
    throw ContentError("Cannot create the folder " + folder.toStdString());
  switch (campaign.Type) {
    case olvenar::db::ctFile:
    case olvenar::db::ctVCard:
      WriteFile(path, AsBytes(campaign.Data));
      break;
    case olvenar::db::ctPromotion:
      WriteFile(path, PromotionJpeg(campaign, CouponFor(transaction, campaign, address)));
      break;
    default:  // an unknown type sends a file that was never written: the push reports it
      break;
  }
  return path;
}

}  // namespace

ContentFault FindContentFault(const olvenar::db::CampaignContent& campaign) {
  switch (campaign.Type) {
    case olvenar::db::ctFile:
    case olvenar::db::ctVCard:
      return AsBytes(campaign.Data).isEmpty() ? ContentFault::EmptyFile : ContentFault::None;
    case olvenar::db::ctPromotion:
      try {
        // An empty stored picture is not decoded at all; only a decode that raises ContentError
        // counts as unreadable.
        if (const QByteArray stored = AsBytes(campaign.Data); !stored.isEmpty()) DecodeJpeg(stored);
        return ContentFault::None;
      } catch (const ContentError&) {
        return ContentFault::UnreadablePicture;
      }
    default:
      return ContentFault::UnknownType;
  }
}

QByteArray PromotionJpeg(const olvenar::db::CampaignContent& campaign,
                         std::optional<std::uint32_t> coupon) {
  const QByteArray stored = AsBytes(campaign.Data);
  const QImage picture = stored.isEmpty() ? QImage() : DecodeJpeg(stored);
  PromotionText text;
  text.Message = AsText(campaign.Message);
  text.Coupon = coupon;
  text.FontName = AsText(campaign.FontName);
  // Each missing font or alignment value is passed on as 0.
  text.FontPoints = campaign.FontSize.value_or(0);
  text.FontStyle = campaign.FontStyle.value_or(0);
  text.FontColor = campaign.FontColor.value_or(0);
  text.HAlign = campaign.HAlign.value_or(0);
  text.VAlign = campaign.VAlign.value_or(0);
  return EncodeJpeg(RenderPromotion(picture, text), kJpegQuality);
}

QString PrepareCampaignFile(olvenar::db::Transaction& transaction, std::int32_t campaignId,
                            int radio, const QString& address) {
  // Id 0 returns before any unit of work, so the transaction is neither committed nor rolled back.
  if (campaignId == 0) return {};
  return olvenar::db::InUnitOfWork(transaction, [&] {
    const auto campaign = olvenar::db::GetCampaignContent(transaction, campaignId);
    return campaign ? WriteCampaignFile(transaction, *campaign, radio, address) : QString();
  });
}

}  // namespace olvenar
