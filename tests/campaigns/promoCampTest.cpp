// The promotion editor: the picture stored without text, the coupon's validity box, the look of
// the text, and the phone's preview drawn as the sender draws it.
#include "promoCamp.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "EditorFixture.h"
#include "contentPreparation.h"
#include "jpegCodec.h"
#include "promotionPreview.h"

namespace olvenar::testing {
namespace {

using PromoCampTest = EditorTest;

// Missing Data decodes as an empty byte array. The QByteArray is built from the bytes' pointer and
// size.
QImage StoredPicture(const olvenar::db::CampaignRecord& campaign) {
  const olvenar::db::Bytes data = campaign.Data.value_or(olvenar::db::Bytes{});
  return DecodeJpeg(
      QByteArray(reinterpret_cast<const char*>(data.data()), static_cast<qsizetype>(data.size())));
}

// With nothing entered, the editor saves a 118 by 148 white JPEG named promo.jpg and the default
// look. Only a middle pixel is compared, and it is compared as a colour.
TEST_F(PromoCampTest, WithoutAPictureStoresAWhitePictureAndTheDefaultLook) {
  TfmPromoCamp editor(services);
  ASSERT_TRUE(editor.SaveCampaign()) << boxes.errors.join(u'\n').toStdString();
  const olvenar::db::CampaignRecord stored = Stored(editor.CampaignId());
  EXPECT_EQ(stored.Type, olvenar::db::ctPromotion);
  EXPECT_EQ(stored.FileName, "promo.jpg");
  const QImage picture = StoredPicture(stored);
  EXPECT_EQ(picture.size(), QSize(118, 148));
  EXPECT_EQ(QColor(picture.pixel(60, 70)), QColor(Qt::white));
  EXPECT_EQ(stored.VAlign, olvenar::db::vaMiddle);
  EXPECT_EQ(stored.HAlign, olvenar::db::haCentre);
  EXPECT_EQ(stored.UseCoupon, 1);
  EXPECT_EQ(stored.ValidIn, "1");
  EXPECT_EQ(stored.Message, "");
  EXPECT_EQ(stored.FontName, "Tahoma");
  EXPECT_EQ(stored.FontSize, 9);
  EXPECT_EQ(stored.FontStyle, 0);
  // The cast keeps the constant's bits; its top bit is set, so as an int32 the value is negative.
  EXPECT_EQ(stored.FontColor, static_cast<std::int32_t>(0xFF000008));
}

// With the coupon on, the preview shows the coupon line alone. Turning the coupon off disables and
// empties the validity field, and the preview shows only the message. Turning it back on restores
// "1" and adds the coupon line after a newline.
TEST_F(PromoCampTest, TheCouponBoxDrivesTheValidityAndThePreviewText) {
  TfmPromoCamp editor(services);
  EXPECT_EQ(editor.paPreview->laTextOverImage->text(), QStringLiteral("COUPON CODE"));
  editor.cbEnableCoupon->click();
  EXPECT_FALSE(editor.edValidIn->isEnabled());
  EXPECT_EQ(editor.edValidIn->text(), QString());
  editor.edMessage->setText(QStringLiteral("Sale"));
  EXPECT_EQ(editor.paPreview->laTextOverImage->text(), QStringLiteral("Sale"));
  editor.cbEnableCoupon->click();
  EXPECT_TRUE(editor.edValidIn->isEnabled());
  EXPECT_EQ(editor.edValidIn->text(), QStringLiteral("1"));
  EXPECT_EQ(editor.paPreview->laTextOverImage->text(), QStringLiteral("Sale\nCOUPON CODE"));
}

TEST_F(PromoCampTest, AStoredLookOpensAsItWasAndSystemColoursRoundTrip) {
  TfmPromoCamp add(services);
  add.edMessage->setText(QStringLiteral("Half price"));
  add.cbEnableCoupon->click();
  // These buttons set the text alignment, which is stored as left and bottom.
  add.paPreview->sbLeft->click();
  add.paPreview->sbBottom->click();
  PromotionLook look = add.paPreview->Look();
  look.FontName = QStringLiteral("No Such Face Anywhere");
  look.FontSize = 14;
  look.FontStyle = olvenar::db::fsBold | olvenar::db::fsItalic;
  look.FontColor = static_cast<std::int32_t>(0xFF00000D);  // the highlight system colour
  add.paPreview->SetLook(look);
  ASSERT_TRUE(add.SaveCampaign());
  olvenar::db::CampaignRecord stored = Stored(add.CampaignId());
  EXPECT_EQ(stored.HAlign, olvenar::db::haLeft);
  EXPECT_EQ(stored.VAlign, olvenar::db::vaBottom);
  // With the coupon off, the validity is stored as null, not as an empty string.
  EXPECT_EQ(stored.UseCoupon, 0);
  EXPECT_EQ(stored.ValidIn, std::nullopt);
  EXPECT_EQ(stored.FontColor, static_cast<std::int32_t>(0xFF00000D));

  TfmPromoCamp edit(services);
  edit.LoadCampaign(add.CampaignId());
  EXPECT_TRUE(edit.paPreview->sbLeft->isChecked());
  EXPECT_TRUE(edit.paPreview->sbBottom->isChecked());
  EXPECT_EQ(edit.paPreview->laTextOverImage->alignment(), Qt::AlignLeft | Qt::AlignBottom);
  EXPECT_FALSE(edit.cbEnableCoupon->isChecked());
  EXPECT_EQ(edit.edMessage->text(), QStringLiteral("Half price"));
  // No face has this name, so the preview draws some other face while the look keeps the requested
  // name.
  EXPECT_NE(edit.paPreview->DrawnFace(), QStringLiteral("No Such Face Anywhere"));
  ASSERT_TRUE(edit.SaveCampaign());
  // Loading and saving again without changes is expected to leave every field equal, the font name
  // and colour included.
  EXPECT_EQ(Stored(add.CampaignId()), stored);
}

// A chosen picture names the send-as field after the file's base name, without its extension. An
// undecodable file still renames that field, shows an error naming the file and keeps the previous
// picture. The campaign is stored as the send-as name plus .jpg, at the kept picture's own 40 by
// 20 size.
TEST_F(PromoCampTest, APictureFileNamesTheSendAsAndAnUndecodableOneKeepsThePicture) {
  TfmPromoCamp editor(services);
  QImage red(40, 20, QImage::Format_RGB32);
  red.fill(Qt::red);
  const QString png = home.filePath(QStringLiteral("Summer Sale.png"));
  ASSERT_TRUE(red.save(png));
  editor.paPreview->ChoosePicture(png);
  EXPECT_EQ(editor.edSendAs->text(), QStringLiteral("Summer Sale"));
  EXPECT_EQ(editor.paPreview->Picture().size(), QSize(40, 20));

  editor.paPreview->ChoosePicture(FileWith(QStringLiteral("broken.jpeg"), "no picture"));
  EXPECT_EQ(editor.edSendAs->text(), QStringLiteral("broken"));
  ASSERT_EQ(boxes.errors.size(), 1);
  EXPECT_TRUE(boxes.errors.front().contains(QStringLiteral("broken.jpeg")));
  EXPECT_EQ(editor.paPreview->Picture().size(), QSize(40, 20));

  ASSERT_TRUE(editor.SaveCampaign());
  const olvenar::db::CampaignRecord stored = Stored(editor.CampaignId());
  EXPECT_EQ(stored.FileName, "broken.jpg");
  EXPECT_EQ(StoredPicture(stored).size(), QSize(40, 20));
}

TEST_F(PromoCampTest, ThePhonePreviewIsWhatTheSenderDrawsWithASampleCoupon) {
  TfmPromoCamp editor(services);
  editor.edMessage->setText(QStringLiteral("A message long enough to wrap on the phone"));
  ASSERT_TRUE(editor.SaveCampaign());
  // The content is read back from the database, the same way as for sending, rather than taken
  // from the editor.
  const auto content = olvenar::db::GetCampaignContent(transaction, editor.CampaignId());
  ASSERT_TRUE(content.has_value());
  // The JPEG is built with a fixed sample coupon value. Both images are converted to RGB32, so
  // only pixels are compared, not formats.
  const QImage sent = DecodeJpeg(PromotionJpeg(*content, 0x1A2B3C4D));
  EXPECT_EQ(editor.paPreview->PhonePicture().convertToFormat(QImage::Format_RGB32),
            sent.convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace olvenar::testing
