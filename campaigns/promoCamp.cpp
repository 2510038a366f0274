/*
 * Builds the promotion editor's form around a TPromotionPreview and moves its fields to and from a
 * campaign record. Each change to the message or the coupon box reaches the preview through
 * RefreshPreviewText. The coupon box also decides whether the validity box is enabled and filled.
 */
#include "promoCamp.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "messageBoxes.h"
#include "namedWidget.h"
#include "promotionPreview.h"
#include "schedulePanel.h"
#include "sendAsName.h"

namespace olvenar {

TfmPromoCamp::TfmPromoCamp(const CampaignWindowServices& services, QWidget* parent)
    : TCampaignEditor(services, ctPromotion, "fmPromoCamp",
                      QStringLiteral("Promotion based Campaign"),
                      QStringLiteral("Build a Promotion based Campaign"), parent) {
  laMessage = Named<QLabel>(this, "laMessage", QStringLiteral("Message:"));
  edMessage = Named<QLineEdit>(this, "edMessage");
  edMessage->setMaxLength(255);
  laSendAs = Named<QLabel>(this, "laSendAs", QStringLiteral("Send as:"));
  edSendAs = Named<QLineEdit>(this, "edSendAs");
  laJpg = Named<QLabel>(this, "laJpg", QStringLiteral(".jpg"));
  cbEnableCoupon = Named<QCheckBox>(this, "cbEnableCoupon", QStringLiteral("Enable coupon"));
  laValidIn = Named<QLabel>(this, "laValidIn", QStringLiteral("valid in (hours)"));
  edValidIn = Named<QLineEdit>(this, "edValidIn");
  paPreview = new TPromotionPreview(this);
  // The send-as name follows the picked picture. Its file name without folders, passed through
  // StripExtension, replaces whatever the box held, even when the picture then fails to decode.
  paPreview->OnPictureChosen = [this](const QString& path) {
    edSendAs->setText(StripExtension(QFileInfo(path).fileName()));
  };
  paPreview->OnPictureError = [this](const QString& error) {
    services_.Boxes.ShowError(this, error);
  };

  auto* fields = new QGridLayout;
  fields->addWidget(laName, 0, 0);
  fields->addWidget(edName, 0, 1, 1, 2);
  fields->addWidget(cbEnabled, 1, 1, 1, 2);
  fields->addWidget(laMessage, 2, 0);
  fields->addWidget(edMessage, 2, 1, 1, 2);
  fields->addWidget(laSendAs, 3, 0);
  fields->addWidget(edSendAs, 3, 1);
  fields->addWidget(laJpg, 3, 2);
  fields->addWidget(cbEnableCoupon, 4, 1);
  auto* validity = new QHBoxLayout;
  validity->addWidget(edValidIn);
  validity->addWidget(laValidIn);
  fields->addLayout(validity, 5, 1, 1, 2);
  fields->setColumnStretch(1, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(fields);
  right->addWidget(paSchedule);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addWidget(paPreview);
  columns->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(laTitle);
  layout->addLayout(columns);
  layout->addLayout(OKCancelRow());

  // These connections are made before the coupon box is ticked below. The box starts unticked, so
  // ticking it emits toggled, and CouponToggled enables the validity box and fills it with "1".
  connect(edMessage, &QLineEdit::textChanged, this, &TfmPromoCamp::RefreshPreviewText);
  connect(cbEnableCoupon, &QCheckBox::toggled, this, &TfmPromoCamp::CouponToggled);
  Localize();
  edSendAs->setText(QStringLiteral("promo"));
  cbEnableCoupon->setChecked(true);
  RefreshPreviewText();
}

void TfmPromoCamp::CouponToggled(bool ticked) {
  ShowCouponValidity(ticked, laValidIn, edValidIn);
  RefreshPreviewText();
}

void TfmPromoCamp::RefreshPreviewText() {
  paPreview->SetText(edMessage->text(), cbEnableCoupon->isChecked());
}

QString TfmPromoCamp::PushedFileName() const {
  // The pushed name is built from the send-as box and the ".jpg" extension that the laJpg label
  // shows beside it.
  return SendAsFileName(edSendAs->text(), QStringLiteral(".jpg"));
}

void TfmPromoCamp::StoreContent(olvenar::db::CampaignRecord& campaign) {
  paPreview->Store(campaign);
  const bool coupon = cbEnableCoupon->isChecked();
  campaign.UseCoupon = coupon ? 1 : 0;
  campaign.Message = edMessage->text().toStdString();
  // With the coupon off, ValidIn keeps whatever value the record already had.
  if (coupon) campaign.ValidIn = edValidIn->text().toStdString();
}

void TfmPromoCamp::LoadContent(const olvenar::db::CampaignRecord& campaign) {
  paPreview->Load(campaign);
  edMessage->setText(QString::fromStdString(campaign.Message.value_or(std::string())));
  edSendAs->setText(StripExtension(QString::fromStdString(campaign.FileName)));
  // The tick is set before the validity text because a change of tick runs CouponToggled, which
  // resets the box to "1" or clears it; setting the text afterwards keeps the stored value. A
  // record whose UseCoupon is anything but 1 loads unticked.
  cbEnableCoupon->setChecked(campaign.UseCoupon == 1);
  if (cbEnableCoupon->isChecked())
    edValidIn->setText(QString::fromStdString(campaign.ValidIn.value_or(std::string())));
  RefreshPreviewText();
}

}  // namespace olvenar
