// The database settings window: where the campaign database is and how to log in to it.
#pragma once

#include <QDialog>

#include "appSettings.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace olvenar {

class MessageBoxes;
class TStrings;

class TfmDbSettings : public QDialog {
  Q_OBJECT

 public:
  TfmDbSettings(AppSettings& settings, TStrings& strings, MessageBoxes& boxes,
                QWidget* parent = nullptr);

  QLabel* lbHeading = nullptr;
  QLabel* lbServer = nullptr;
  QLineEdit* edServer = nullptr;
  QLabel* lbServerNote = nullptr;
  QLabel* lbPath = nullptr;
  QLineEdit* edPath = nullptr;
  QLabel* lbUserName = nullptr;
  QLineEdit* edUserName = nullptr;
  QLabel* lbPassword = nullptr;
  QLineEdit* edPassword = nullptr;
  QLabel* lbPasswordStore = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancel = nullptr;
  QPushButton* btRestoreDefault = nullptr;

 private:
  void ApplyStored(const StoredLogin& stored);
  void RestoreDefaultClick();
  void OKClick();
  // Offers to create a local file that does not exist; false when the dialog must stay open.
  bool CreateMissingDatabase(const DatabaseLogin& login);

  AppSettings& settings_;
  TStrings& strings_;
  MessageBoxes& boxes_;
};

}  // namespace olvenar
