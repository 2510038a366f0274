// The promotion campaign editor: a picture with a message and, per phone, a coupon drawn on it.
#pragma once

#include "campaignEditor.h"

namespace olvenar {

class TPromotionPreview;

class TfmPromoCamp : public TCampaignEditor {
 public:
  explicit TfmPromoCamp(const CampaignWindowServices& services, QWidget* parent = nullptr);

  QLabel* laMessage = nullptr;
  QLineEdit* edMessage = nullptr;
  QLabel* laSendAs = nullptr;
  QLineEdit* edSendAs = nullptr;
  QLabel* laJpg = nullptr;
  QCheckBox* cbEnableCoupon = nullptr;
  QLabel* laValidIn = nullptr;
  QLineEdit* edValidIn = nullptr;
  TPromotionPreview* paPreview = nullptr;

 protected:
  QString PushedFileName() const override;
  void StoreContent(olvenar::db::CampaignRecord& campaign) override;
  void LoadContent(const olvenar::db::CampaignRecord& campaign) override;

 private:
  void CouponToggled(bool ticked);
  void RefreshPreviewText();
};

}  // namespace olvenar
