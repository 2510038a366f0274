// The operator's console: the campaign list, the phones being handled and what every dongle does.
// It shows the sender controller's work as its view and turns the operator's commands into
// controller actions, campaign changes and the windows of the other subsystems.
#pragma once

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "core/qmbEventLoop.h"
#include "mainWindowDialogs.h"
#include "senderController.h"
#include "senderView.h"
#include "stack/qmbAPI.h"

class QAction;
class QLabel;
class QMenu;
class QSystemTrayIcon;
class QTreeWidget;
class QTreeWidgetItem;

namespace olvenar::db {
class Transaction;
}

namespace olvenar {

class MessageBoxes;
class TStrings;

class TfmMain : public QMainWindow, public SenderView {
 public:
  struct Services {
    olvenar::db::Transaction& Transaction;
    TStrings& Strings;
    MessageBoxes& Boxes;
    MainWindowDialogs& Dialogs;
    // Shows the database settings window; true when it was closed with OK.
    std::function<bool(QWidget* parent)> EditDatabaseSettings;
    // Shows the splash window as the About box.
    std::function<void(QWidget* parent)> ShowAbout;
    // The stacks serve simulated radios: the window says so, so nobody takes the demo for real.
    bool SimulatedRadios = false;
    // Start sending by itself five seconds after creation.
    bool StartSender = false;
  };

  // Loads the stack layer and fills the lists; the transaction stays the window's for its life.
  explicit TfmMain(const Services& services, QWidget* parent = nullptr);
  // Stops sending, unloads the stack layer and commits, in that order.
  ~TfmMain() override;

  // The sender controller's view.
  void AppendProcessRow(const ProcessRow& row) override;
  void SetProcessRowStatus(int row, const ProcessRow& changed) override;
  void DeleteProcessRow(int row) override;
  void SetDongleAction(qmb::TqmbBluetoothApi stack, const QString& text) override;
  void SetSenderStatus(const QString& text) override;
  void ShowErrorBox(const QString& text) override;
  void ReportError(const QString& message) override;

  SenderController& Controller() { return controller_; }

  void RefreshCampaigns();
  // The stack layer loaded or its stacks changed: the dongle list and the senders follow.
  void RedetectRadios();
  // Files dropped from the desktop: the first one becomes a new campaign.
  void HandleDroppedFiles(const QStringList& paths);
  // Enables every command by its rule; runs after anything a rule reads changed.
  void UpdateActions();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  QAction* AddAction(const char* name, const QString& caption, const QString& hint);
  QAction* Action(const char* name) const;
  QList<QAction*> CampaignReportActions() const;
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateLists();
  void CreateStatusBar();
  void CreateTray();
  void ConnectActions();
  void FillDongleList();

  // Runs a command; whatever it raises reaches the error report instead of the event loop.
  void Guarded(const std::function<void()>& command);

  // Campaign list.
  QTreeWidgetItem* SelectedCampaign() const;
  void AppendCampaign(const EditedCampaign& campaign);
  void AddCampaign(CampaignType type, const CampaignPreset& preset = {});
  void RunWizard();
  void EditCampaign();
  void DeleteCampaign();
  void ShowCampaignReport(CampaignReport report);

  QString Caption() const;

  Services services_;
  TStrings& strings_;
  bool localized_ = false;

  std::map<QString, QAction*> actions_;
  QMenu* pmCampaigns_ = nullptr;
  QTreeWidget* lvCampaigns_ = nullptr;
  QTreeWidget* lvProcess_ = nullptr;
  QTreeWidget* lvAPIs_ = nullptr;
  QWidget* paDongles_ = nullptr;
  QLabel* hintPanel_ = nullptr;
  QLabel* senderPanel_ = nullptr;
  QSystemTrayIcon* TrayIcon_ = nullptr;
  qmb::TimerId tiAutoRun_ = 0;

  // Last: the controller's senders still report to the lists while it stops them.
  qmb::TqmbAPI qmbAPI_;
  SenderController controller_;
};

}  // namespace olvenar
