// What the three campaign editors share: name, Enabled and the schedule panel, OK and Cancel, the
// editor's own transaction, loading and storing the row, and the question before changes are
// discarded. Each editor adds its content.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>

#include "dbCampaigns.h"
#include "dbTransaction.h"
#include "mainWindowDialogs.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olvenar::db {
class Connection;
}

namespace olvenar {

class MessageBoxes;
class TSchedulePanel;
class TStrings;

// What every campaign window works with.
struct CampaignWindowServices {
  olvenar::db::Connection& Connection;
  TStrings& Strings;
  MessageBoxes& Boxes;
};

class TCampaignEditor : public QDialog {
 public:
  // 0 while the campaign is new; the new campaign's id once it was added.
  std::int32_t CampaignId() const { return campaignId_; }
  // Fills the dialog from the stored campaign; a campaign that is gone leaves the defaults.
  // Raises what reading the row or its content raises.
  void LoadCampaign(std::int32_t id);
  // Checks the fields, adds or updates the campaign and commits; false, after telling the
  // operator why, when the dialog stays open.
  bool SaveCampaign();
  // What the campaign list shows of the campaign as stored.
  EditedCampaign Edited() const;

  QLabel* laTitle = nullptr;
  QLabel* laName = nullptr;
  QLineEdit* edName = nullptr;
  QCheckBox* cbEnabled = nullptr;
  TSchedulePanel* paSchedule = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancel = nullptr;

 protected:
  TCampaignEditor(const CampaignWindowServices& services, CampaignType type, const char* formName,
                  const QString& caption, const QString& title, QWidget* parent);
  // Runs last in each editor's constructor, once every widget exists: its texts, then the
  // defaults.
  void Localize();
  // OK and Cancel at the right, for the bottom of the window.
  QHBoxLayout* OKCancelRow();

  // CAMPAIGNS_FILE_NAME; empty while the operator has not given one.
  virtual QString PushedFileName() const = 0;
  // The editor's columns of the row; raises std::exception with a text for the operator when
  // the content cannot be made (a file that cannot be read).
  virtual void StoreContent(olvenar::db::CampaignRecord& campaign) = 0;
  virtual void LoadContent(const olvenar::db::CampaignRecord& campaign) = 0;

  // Cancel, Escape and closing the window ask before the changes are dropped.
  void reject() override;

  CampaignWindowServices services_;

 private:
  olvenar::db::CampaignRecord Record();
  void OKClick();

  olvenar::db::Transaction transaction_;
  CampaignType type_;
  std::int32_t campaignId_ = 0;
};

}  // namespace olvenar
