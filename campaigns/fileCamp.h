// The file campaign editor: any file is stored as it is and pushed under its own name.
#pragma once

#include "campaignEditor.h"

namespace olvenar {

class TfmFileCamp : public TCampaignEditor {
 public:
  explicit TfmFileCamp(const CampaignWindowServices& services, QWidget* parent = nullptr);

  // As if the operator had browsed to the file: its bytes are read when OK is pressed.
  void SetChosenFile(const QString& path);

  QLabel* laFileName = nullptr;
  QLineEdit* edFileName = nullptr;
  QPushButton* sbLoad = nullptr;

 protected:
  QString PushedFileName() const override;
  void StoreContent(olvenar::db::CampaignRecord& campaign) override;
  void LoadContent(const olvenar::db::CampaignRecord& campaign) override;

 private:
  void LoadClick();

  QString chosenPath_;  // empty until a file is chosen in this dialog
};

// The open dialog's title and filter of the file editor and of the wizard's file page.
QString ChooseCampaignFile(QWidget* parent);
// The file's bytes; raises std::runtime_error naming the file and why it cannot be read.
olvenar::db::Bytes ReadCampaignFile(const QString& path);

}  // namespace olvenar
