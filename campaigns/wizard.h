// The new campaign wizard: a campaign of any type, page by page, stored with one ADD_CAMPAIGN.
#pragma once

#include <QDialog>
#include <array>

#include "campaignEditor.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace olvenar {

class TPromotionPreview;
class TScheduleDateTime;
class TScheduleDays;

class TfmWizard : public QDialog {
 public:
  enum Page {
    pgWelcome,
    pgBasic,
    pgScheduleKind,
    pgDateTime,
    pgDays,
    pgContentType,
    pgFile,
    pgVCard,
    pgPromotion,
    pgFinish
  };

  explicit TfmWizard(const CampaignWindowServices& services, QWidget* parent = nullptr);

  std::int32_t CampaignId() const { return campaignId_; }
  // What the campaign list shows of the stored campaign.
  EditedCampaign Edited() const;
  int CurrentPage() const;
  // As if the operator had browsed to the file on the file page.
  void SetChosenFile(const QString& path);

  QStackedWidget* pcWizard = nullptr;
  QLineEdit* edName = nullptr;
  QCheckBox* cbEnabled = nullptr;
  std::array<QCheckBox*, 3> ScheduleKinds{};  // cbContinuous, cbDateTime, cbDaysOfWeek
  TScheduleDateTime* DateTime = nullptr;
  TScheduleDays* Days = nullptr;
  std::array<QCheckBox*, 3> ContentTypes{};  // cbFileBased, cbvCardBased, cbPromotion
  QLineEdit* edFileName = nullptr;
  QPushButton* sbLoad = nullptr;
  QLineEdit* edCompanyName = nullptr;
  QLineEdit* edURL = nullptr;
  QLineEdit* edPhone = nullptr;
  QLineEdit* edMessage = nullptr;
  QLineEdit* edSendAs = nullptr;
  TPromotionPreview* paPreview = nullptr;
  QLineEdit* edPromoMsg = nullptr;
  QLineEdit* edPromoSendAs = nullptr;
  QCheckBox* cbEnableCoupon = nullptr;
  QLabel* laValidIn = nullptr;
  QLineEdit* edValidIn = nullptr;
  QPushButton* btBack = nullptr;
  QPushButton* btNext = nullptr;
  QPushButton* btCancel = nullptr;

 private:
  QWidget* NewPage(const char* name);
  void CreateWelcomePages();
  void CreateSchedulePages();
  void CreateContentPages();
  void CreatePromotionPage();
  void CreateButtons();
  int ScheduleKind() const;
  int ContentType() const;
  void ShowPage(int page);
  void NextClick();
  void BackClick();
  void CouponToggled(bool ticked);
  void RefreshPreviewText();
  // Checks the pages, then adds the campaign; false, after telling the operator, when the wizard
  // stays open.
  bool Finish();
  olvenar::db::CampaignRecord Record() const;

  CampaignWindowServices services_;
  QString chosenPath_;
  std::int32_t campaignId_ = 0;
};

}  // namespace olvenar
