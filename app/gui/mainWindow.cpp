/*
 * The operator's main window: the campaign list, the list of phones being processed, and the panel
 * of radio interfaces, with a menu bar, tool bar, popup and tray menus, and a status bar. Every
 * command is a named QAction created from one table and found by name through Action. Menus, tool
 * bar, tray and ConnectActions therefore depend on CreateActions having run first. Each handler
 * runs through Guarded, which reports exceptions, and is usually followed by UpdateActions, which
 * recomputes which commands are enabled from the sending state, the loaded radio stacks and the
 * selection. Sending itself is left to controller_, while the radio library's callbacks and
 * language changes refresh the lists. The destructor undoes this in order and commits the run's
 * transaction.
 */
#include "mainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "appIcon.h"
#include "contentFolders.h"
#include "core/qmbEventLoop.h"
#include "dbTransaction.h"
#include "helpFile.h"
#include "localizeForm.h"
#include "mainWindowDialogs.h"
#include "messageBoxes.h"
#include "messageStrings.h"

namespace olvenar {

namespace {

// Delay before the automatic start of sending, in milliseconds.
constexpr int kAutoRunMs = 5000;

// A list view as the window shows it: report style, read-only, whole rows, no tree lines.
QTreeWidget* NewListView(QWidget* parent, const char* name,
                         std::initializer_list<std::pair<const char*, int>> columns) {
  // No root decoration is shown, because the rows are flat and have no children.
  auto* list = new QTreeWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setAllColumnsShowFocus(true);
  list->setColumnCount(static_cast<int>(columns.size()));
  QStringList captions;
  int column = 0;
  // Captions and widths are taken in the given order, the first pair being column 0.
  for (const auto& [caption, width] : columns) {
    captions << QString::fromUtf8(caption);
    list->setColumnWidth(column++, width);
  }
  list->setHeaderLabels(captions);
  // The last column takes up whatever width remains.
  list->header()->setStretchLastSection(true);
  return list;
}

// The dongle panel's picture: a radio mark sending its waves.
QPixmap DonglePicture() {
  // 128 by 128 matches the imDongle label's geometry in CreateLists.
  QPixmap picture(128, 128);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(QColor(0x1E, 0x5A, 0xA8));
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(44, 70, 40, 50), 8, 8);
  painter.setBrush(Qt::white);
  painter.drawEllipse(QPointF(64, 88), 6, 6);
  QPen wave(QColor(0x1E, 0x5A, 0xA8), 6, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(wave);
  painter.setBrush(Qt::NoBrush);
  for (int ring = 1; ring <= 3; ++ring) {
    const qreal radius = 14.0 * ring;
    // drawArc angles are in sixteenths of a degree. Each arc starts at 40° and spans 100°, so it
    // runs from 40° to 140°, centred straight up over the point (64, 60), with radii of 14, 28 and
    // 42.
    painter.drawArc(QRectF(64 - radius, 60 - radius, 2 * radius, 2 * radius), 40 * 16, 100 * 16);
  }
  return picture;
}

// The reports of one campaign, in menu order.
constexpr std::pair<const char*, CampaignReport> kCampaignReports[] = {
    {"acReportsProcessed", CampaignReport::Processed},
    {"acReportsIgnored", CampaignReport::Ignored},
    {"acReportsRejected", CampaignReport::Rejected},
    {"acBlackListTermorary", CampaignReport::TemporaryBlackList},
    {"acReportsHistory", CampaignReport::Log},
    {"acReportsFoundDevices", CampaignReport::Statistics}};

QIcon StandardIcon(QStyle::StandardPixmap pixmap) {
  return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

// Actions are created first because every later step looks them up by name. ConnectActions runs
// after the lists exist, because it connects their signals.
TfmMain::TfmMain(const Services& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      strings_(services.Strings),
      controller_(services.Transaction, services.Strings, *this) {
  setObjectName(QStringLiteral("fmMain"));
  setWindowTitle(Caption());
  QApplication::setApplicationDisplayName(QStringLiteral("Olvenar"));
  CreateActions();
  CreateMenus();
  CreateToolBar();
  CreateLists();
  CreateStatusBar();
  CreateTray();
  ConnectActions();
  // The height is the 457-pixel client area plus the real heights of the menu bar and status bar,
  // plus 30.
  resize(697, 457 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 30);
  // Centres the window on the free area of the primary screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  FillDongleList();
  // The callbacks are assigned before Load, so that the load itself is seen. Every change to the
  // radios re-detects them, while an unload only re-enables commands.
  qmbAPI_.AfterLoad = [this](qmb::TObject*) { RedetectRadios(); };
  qmbAPI_.OnChanged = [this](qmb::TObject*) { RedetectRadios(); };
  qmbAPI_.AfterUnload = [this](qmb::TObject*) { UpdateActions(); };
  // A new language: the lists' texts and the window's own texts follow.
  strings_.OnLanguageChanged = [this] {
    Guarded([this] { RefreshCampaigns(); });
    RedetectRadios();
    LocalizeForm(this, strings_);
    SetSenderStatus(controller_.SenderStatus());
  };
  qmbAPI_.Load();
  // Guarded lets a failing refresh show its error without aborting construction.
  Guarded([this] { RefreshCampaigns(); });
  CreateRadioWorkFolders();
  SetSenderStatus(controller_.SenderStatus());

  // tiAutoRun: once only, on the library's loop so that its five seconds are the loop's time.
  if (services_.StartSender) {
    // The timer id is kept so the destructor can kill a pending timer. Resetting it to 0 when the
    // timer fires marks it as spent.
    tiAutoRun_ = qmb::EventLoop::current().startTimer(qmb::Milliseconds(kAutoRunMs), [this] {
      tiAutoRun_ = 0;
      // Without a stack five seconds after start-up sending stays off.
      if (Action("acSenderStart")->isEnabled()) Action("acSenderStart")->trigger();
    });
  }
  setAcceptDrops(true);
  UpdateActions();
}

// The order matters. The pending timer is killed first, the callbacks are cleared so that
// unloading calls nothing on this window, and sending stops before the radio library is unloaded.
TfmMain::~TfmMain() {
  if (tiAutoRun_ != 0) qmb::EventLoop::current().killTimer(tiAutoRun_);
  setAcceptDrops(false);
  strings_.OnLanguageChanged = nullptr;
  qmbAPI_.AfterLoad = nullptr;
  qmbAPI_.OnChanged = nullptr;
  qmbAPI_.AfterUnload = nullptr;
  Guarded([this] {
    if (controller_.SendingOn()) controller_.acSenderStop();
  });
  if (qmbAPI_.Loaded()) qmbAPI_.Unload();
  // Out of reach, the database has nothing of this run to commit: the journal keeps it.
  if (controller_.DatabaseUp()) Guarded([this] { services_.Transaction.Commit(); });
}

// With simulated radios the title gains a suffix, for example "Olvenar - Bluetooth Proximity
// Marketing (" plus the translated STR_SIMULATED_RADIOS plus ")".
QString TfmMain::Caption() const {
  const QString caption = QStringLiteral("Olvenar - Bluetooth Proximity Marketing");
  return services_.SimulatedRadios ? caption + QStringLiteral(" (") +
                                         strings_.STR_SIMULATED_RADIOS() + QStringLiteral(")")
                                   : caption;
}

QAction* TfmMain::Action(const char* name) const {
  return actions_.at(QString::fromLatin1(name));
}

QList<QAction*> TfmMain::CampaignReportActions() const {
  QList<QAction*> actions;
  for (const auto& [name, report] : kCampaignReports)
    actions << Action(name);
  return actions;
}

// Each action is owned by the window and registered in actions_ under its object name. With no
// hint, the tool tip falls back to the caption, the same rule LocalizeAction applies.
QAction* TfmMain::AddAction(const char* name, const QString& caption, const QString& hint) {
  auto* action = new QAction(caption, this);
  action->setObjectName(QString::fromLatin1(name));
  action->setStatusTip(hint);
  action->setToolTip(hint.isEmpty() ? caption : hint);
  actions_[action->objectName()] = action;
  return action;
}

void TfmMain::CreateActions() {
  struct Definition {
    const char* Name;
    const char* Caption;
    const char* Hint;
  };
  static constexpr Definition kActions[] = {
      {"acSenderStart", "&Start", "Start Sending"},
      {"acSenderStop", "S&top", "Stop Sending"},
      {"acSenderSendToDevice", "Send to &device...", "Send a file to one phone"},
      {"acSenderExit", "E&xit", ""},
      {"acAddFileBased", "&File based..", "Add a new file based campaign"},
      {"acAddTextBased", "&vCard based...", "Add a new vCard based campaign"},
      {"acAddPromotion", "&Promotion...", "Add a new promotion campaign"},
      {"acAddWizard", "Wizard...", "Add a new campaign with using  New Campaign Wizard"},
      {"acCampaignsEdit", "&Edit", "Edit select campaign"},
      {"acCampaignsDelete", "&Delete", "Delete selected campaign"},
      {"acCampaignsRefresh", "&Refresh", "Refresh campaigns list"},
      {"acReportsProcessed", "&Processed...", "Show processed devices for campaign"},
      {"acReportsIgnored", "&Ignored...", "Show ignored devices for campaign"},
      {"acReportsRejected", "&Rejected...", "Show rejected devices for campaign"},
      {"acBlackListTermorary", "&Temporary Black List...", "Show temporary black list"},
      {"acReportsHistory", "&Campaign Log", "Show campaign log"},
      {"acReportsFoundDevices", "C&ampaign Statistics", "Show campaign statistcs"},
      {"acReportsDetailsPerCampaigns", "Total &Log", "Show total log"},
      {"acReportsChart", "Total C&hart", "Show total chart"},
      {"acReportsFoundDevicesPerCampaigns", "Total Stat&istics", "Show total statistics"},
      {"acSettingsBlackList", "&Black list...", "Manage the Black List"},
      {"acSettingsWhiteList", "&White list...", "Manage the White List"},
      {"acToolsCheckCoupon", "&Check coupon...", "Check coupon code"},
      {"acSettingsDatabase", "&Database...", "Manage the database settings"},
      {"acToolsSettings", "&Settings...", "Manage the application's settings"},
      {"acToolsDongles", "&Dongles", "Show/hide dongles list"},
      {"acHelphelp", "&Help...", ""},
      {"acHelpAbout", "&About...", ""},
      {"acShow", "Show", ""},
      {"acHide", "Hide", ""},
  };
  // The order of this table does not matter, since menus and bars fetch the actions by name.
  for (const Definition& definition : kActions) {
    AddAction(definition.Name, QString::fromUtf8(definition.Caption),
              QString::fromUtf8(definition.Hint));
  }
  // Their menu items have access keys of their own, unique within each menu.
  SetMenuItemCaption(Action("acAddWizard"), QStringLiteral("&Wizard..."));
  SetMenuItemCaption(Action("acReportsFoundDevicesPerCampaigns"),
                     QStringLiteral("T&otal Statistics"));
  SetMenuItemCaption(Action("acToolsDongles"), QStringLiteral("D&ongles"));
  // Shortcuts work wherever the focus is in the window, not only through the menus.
  for (const auto& [name, action] : actions_)
    addAction(action);
  // Return and the keypad's Enter are different keys, so both are bound.
  Action("acCampaignsEdit")
      ->setShortcuts(
          {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
  Action("acCampaignsDelete")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
  Action("acCampaignsRefresh")->setShortcut(QKeySequence(Qt::Key_F5));
  // It starts checked because the dongle panel starts visible. The handler in ConnectActions keeps
  // the two in step.
  Action("acToolsDongles")->setCheckable(true);
  Action("acToolsDongles")->setChecked(true);
  Action("acSenderStart")->setIcon(StandardIcon(QStyle::SP_MediaPlay));
  Action("acSenderStop")->setIcon(StandardIcon(QStyle::SP_MediaStop));
  Action("acSenderSendToDevice")->setIcon(StandardIcon(QStyle::SP_ArrowRight));
  Action("acAddFileBased")->setIcon(StandardIcon(QStyle::SP_FileIcon));
  Action("acAddTextBased")->setIcon(StandardIcon(QStyle::SP_FileDialogDetailedView));
  Action("acAddPromotion")->setIcon(StandardIcon(QStyle::SP_DesktopIcon));
  Action("acAddWizard")->setIcon(StandardIcon(QStyle::SP_FileDialogNewFolder));
  Action("acSettingsWhiteList")->setIcon(StandardIcon(QStyle::SP_DialogApplyButton));
  Action("acSettingsBlackList")->setIcon(StandardIcon(QStyle::SP_DialogCancelButton));
}

void TfmMain::CreateMenus() {
  QMenuBar* bar = menuBar();
  // LocalizeForm numbers this bar's submenus depth first. Sender is 0, Campaigns 1, Add 2, Reports
  // 3, Tools 4 and Help 5, under keys such as fmMain_ActionManager_2.
  bar->setObjectName(QStringLiteral("ActionManager"));

  QMenu* sender = bar->addMenu(QStringLiteral("&Sender"));
  sender->addActions({Action("acSenderStart"), Action("acSenderStop")});
  sender->addSeparator();
  sender->addAction(Action("acSenderSendToDevice"));
  sender->addSeparator();
  sender->addAction(Action("acSenderExit"));

  QMenu* campaigns = bar->addMenu(QStringLiteral("&Campaigns"));
  QMenu* add = campaigns->addMenu(QStringLiteral("&Add"));
  add->addActions({Action("acAddFileBased"), Action("acAddTextBased"), Action("acAddPromotion")});
  add->addSeparator();
  add->addAction(Action("acAddWizard"));
  campaigns->addSeparator();
  campaigns->addActions({Action("acCampaignsEdit"), Action("acCampaignsDelete")});
  campaigns->addSeparator();
  campaigns->addAction(Action("acCampaignsRefresh"));

  QMenu* reports = bar->addMenu(QStringLiteral("&Reports"));
  reports->addActions(CampaignReportActions());
  reports->addSeparator();
  reports->addActions({Action("acReportsDetailsPerCampaigns"), Action("acReportsChart"),
                       Action("acReportsFoundDevicesPerCampaigns")});

  QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
  tools->addActions({Action("acSettingsBlackList"), Action("acSettingsWhiteList")});
  tools->addSeparator();
  tools->addAction(Action("acToolsCheckCoupon"));
  tools->addSeparator();
  tools->addActions({Action("acSettingsDatabase"), Action("acToolsSettings")});
  tools->addSeparator();
  tools->addAction(Action("acToolsDongles"));

  QMenu* help = bar->addMenu(QStringLiteral("&Help"));
  help->addActions({Action("acHelphelp"), Action("acHelpAbout")});

  // The popup menu of the campaign list.
  pmCampaigns_ = new QMenu(this);
  pmCampaigns_->setObjectName(QStringLiteral("pmCampaigns"));
  QMenu* popupAdd = pmCampaigns_->addMenu(QStringLiteral("Add"));
  // The popup's Add submenu shares the very same actions, so their enabled state, shortcuts and
  // translated captions match the menu bar's.
  popupAdd->addActions(add->actions());
  pmCampaigns_->addSeparator();
  pmCampaigns_->addActions({Action("acCampaignsEdit"), Action("acCampaignsDelete")});
  pmCampaigns_->addSeparator();
  pmCampaigns_->addAction(Action("acCampaignsRefresh"));
  pmCampaigns_->addSeparator();
  pmCampaigns_->addMenu(QStringLiteral("Reports"))->addActions(CampaignReportActions());
}

void TfmMain::CreateToolBar() {
  QToolBar* bar = addToolBar(QStringLiteral("Main"));
  bar->setObjectName(QStringLiteral("tbMain"));
  bar->setIconSize(QSize(24, 24));
  // The tool bar is fixed in place and shows the sending, adding and list-management commands.
  bar->setMovable(false);
  bar->addActions({Action("acSenderStart"), Action("acSenderStop")});
  bar->addSeparator();
  bar->addAction(Action("acSenderSendToDevice"));
  bar->addSeparator();
  bar->addActions({Action("acAddFileBased"), Action("acAddTextBased"), Action("acAddPromotion")});
  bar->addSeparator();
  bar->addAction(Action("acAddWizard"));
  bar->addSeparator();
  bar->addActions({Action("acSettingsWhiteList"), Action("acSettingsBlackList")});
}

void TfmMain::CreateLists() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("paClient"));
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* splitter = new QSplitter(Qt::Vertical, central);
  splitter->setObjectName(QStringLiteral("Splitter1"));
  splitter->setHandleWidth(3);
  // Initial column widths in pixels. The Enabled column then stretches to the right edge.
  lvCampaigns_ = NewListView(splitter, "lvCampaigns",
                             {{"Name", 240}, {"Type", 120}, {"Schedule", 120}, {"Enabled", 80}});
  // Grid lines between the cells; the selection stays visible when the list has no focus.
  lvCampaigns_->setStyleSheet(QStringLiteral(
      "QTreeView::item { border-right: 1px solid #d8d8d8; border-bottom: 1px solid #d8d8d8; }"
      "QTreeView::item:selected { background: #cfe3f7; color: black; }"));
  // The popup is shown by the customContextMenuRequested handler in ConnectActions.
  lvCampaigns_->setContextMenuPolicy(Qt::CustomContextMenu);
  lvProcess_ = NewListView(
      splitter, "lvProcess",
      {{"Name", 120}, {"Status", 200}, {"Class Of Device", 100}, {"MAC", 150}, {"Interface", 100}});
  lvProcess_->setSelectionMode(QAbstractItemView::SingleSelection);
  splitter->addWidget(lvCampaigns_);
  splitter->addWidget(lvProcess_);
  // Starting heights are 127 for campaigns and 200 for processes. Stretch factor 1 gives any extra
  // height to the process list.
  splitter->setSizes({127, 200});
  splitter->setStretchFactor(1, 1);
  layout->addWidget(splitter, 1);

  paDongles_ = new QFrame(central);
  paDongles_->setObjectName(QStringLiteral("paDongles"));
  // 134 is the 132-pixel image frame plus the 1-pixel margins above and below it.
  paDongles_->setFixedHeight(134);
  paDongles_->setAutoFillBackground(true);
  QPalette white = paDongles_->palette();
  white.setColor(QPalette::Window, Qt::white);
  paDongles_->setPalette(white);
  auto* dongles = new QHBoxLayout(paDongles_);
  dongles->setContentsMargins(1, 1, 1, 1);
  auto* frame = new QFrame(paDongles_);
  frame->setObjectName(QStringLiteral("paImage"));
  // 132 is the 128-pixel picture placed at offset 2, plus 2 pixels on each side for the frame.
  frame->setFixedSize(132, 132);
  frame->setFrameShape(QFrame::StyledPanel);
  auto* picture = new QLabel(frame);
  picture->setObjectName(QStringLiteral("imDongle"));
  picture->setPixmap(DonglePicture());
  picture->setGeometry(2, 2, 128, 128);
  dongles->addWidget(frame);
  lvAPIs_ =
      NewListView(paDongles_, "lvAPIs", {{"Interface", 120}, {"Status", 120}, {"Action", 300}});
  // The interface list is display only, so its rows cannot be selected.
  lvAPIs_->setSelectionMode(QAbstractItemView::NoSelection);
  dongles->addWidget(lvAPIs_, 1);
  layout->addWidget(paDongles_);
  setCentralWidget(central);
}

// Both panels sit inside the status bar, which LocalizeForm skips. The hint panel is filled by
// event(), the sender panel by SetSenderStatus.
void TfmMain::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("sbMain"));
  hintPanel_ = new QLabel(bar);
  hintPanel_->setObjectName(QStringLiteral("sbHintPanel"));
  hintPanel_->setFixedWidth(300);
  senderPanel_ = new QLabel(bar);
  senderPanel_->setObjectName(QStringLiteral("sbSenderPanel"));
  senderPanel_->setFixedWidth(200);
  bar->addWidget(hintPanel_);
  bar->addWidget(senderPanel_);
}

void TfmMain::CreateTray() {
  auto* tray = new QMenu(this);
  tray->setObjectName(QStringLiteral("pabTray"));
  tray->addActions({Action("acShow"), Action("acHide")});
  tray->addSeparator();
  tray->addAction(Action("acSenderExit"));
  // The tray icon shares acSenderExit, so exiting from the tray also goes through closeEvent's
  // question.
  TrayIcon_ = new QSystemTrayIcon(this);
  TrayIcon_->setObjectName(QStringLiteral("TrayIcon"));
  TrayIcon_->setIcon(OlvenarIcon());
  // The tool tip is the title as it is now, so it carries the simulated-radios suffix when one is
  // shown.
  TrayIcon_->setToolTip(windowTitle());
  TrayIcon_->setContextMenu(tray);
  TrayIcon_->show();
}

void TfmMain::ConnectActions() {
  // Each handler runs through Guarded, so an exception becomes a reported error instead of leaving
  // the Qt event loop.
  const auto on = [this](const char* name, std::function<void()> command) {
    connect(Action(name), &QAction::triggered, this,
            [this, command = std::move(command)] { Guarded(command); });
  };
  // UpdateActions right after the command swaps which of Start and Stop is enabled.
  on("acSenderStart", [this] {
    controller_.acSenderStart();
    UpdateActions();
  });
  on("acSenderStop", [this] {
    controller_.acSenderStop();
    UpdateActions();
  });
  on("acSenderSendToDevice",
     [this] { services_.Dialogs.ShowTool(this, ToolWindow::SendToDevice); });
  // Exit goes through close, so closeEvent's question and its stopping of the sender apply to it
  // as well.
  on("acSenderExit", [this] { close(); });
  on("acAddFileBased", [this] { AddCampaign(ctFile); });
  on("acAddTextBased", [this] { AddCampaign(ctVCard); });
  on("acAddPromotion", [this] { AddCampaign(ctPromotion); });
  on("acAddWizard", [this] { RunWizard(); });
  on("acCampaignsEdit", [this] { EditCampaign(); });
  on("acCampaignsDelete", [this] { DeleteCampaign(); });
  on("acCampaignsRefresh", [this] { RefreshCampaigns(); });
  for (const auto& [name, report] : kCampaignReports) {
    on(name, [this, report] { ShowCampaignReport(report); });
  }
  const std::pair<const char*, TotalReport> totals[] = {
      {"acReportsDetailsPerCampaigns", TotalReport::Log},
      {"acReportsChart", TotalReport::Chart},
      {"acReportsFoundDevicesPerCampaigns", TotalReport::Statistics}};
  for (const auto& [name, report] : totals) {
    on(name, [this, report] { services_.Dialogs.ShowTotalReport(this, report); });
  }
  const std::pair<const char*, ToolWindow> tools[] = {
      {"acSettingsBlackList", ToolWindow::BlackList},
      {"acSettingsWhiteList", ToolWindow::WhiteList},
      {"acToolsCheckCoupon", ToolWindow::CheckCoupon},
      {"acToolsSettings", ToolWindow::Settings}};
  for (const auto& [name, tool] : tools) {
    on(name, [this, tool] { services_.Dialogs.ShowTool(this, tool); });
  }
  // A changed database login is only saved here. The open connection stays in use, so the operator
  // is told to restart.
  on("acSettingsDatabase", [this] {
    if (services_.EditDatabaseSettings && services_.EditDatabaseSettings(this))
      services_.Boxes.ShowInformation(this, strings_.STR_RESTART_TO_APPLY());
  });
  // The checked state is set from the panel's visibility, so toolggling the menu item and the
  // panel always agree. For example, when visible, triggering hides the panel and leaves the item
  // unchecked.
  on("acToolsDongles", [this] {
    paDongles_->setVisible(!paDongles_->isVisible());
    Action("acToolsDongles")->setChecked(paDongles_->isVisible());
  });
  on("acHelphelp", [] { QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFilePath())); });
  on("acHelpAbout", [this] {
    if (services_.ShowAbout) services_.ShowAbout(this);
  });
  on("acShow", [this] {
    showNormal();
    activateWindow();
  });
  on("acHide", [this] { showMinimized(); });

  connect(lvCampaigns_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateActions(); });
  // A double-click edits only when a campaign is selected, and goes through the action so that it
  // is also guarded.
  connect(lvCampaigns_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (SelectedCampaign() != nullptr) Action("acCampaignsEdit")->trigger();
  });
  connect(lvCampaigns_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The position arrives in viewport coordinates, so it is mapped from the viewport to the
    // screen.
    pmCampaigns_->popup(lvCampaigns_->viewport()->mapToGlobal(at));
  });
}

// Start needs a loaded library with at least one stack and sending off. Stop needs sending on. For
// example, with the library loaded and Stacks() equal to 0, Start and Send to device are disabled.
// Show and Hide follow the window's visibility.
void TfmMain::UpdateActions() {
  const bool stacks = qmbAPI_.Loaded() && qmbAPI_.Stacks() != 0;
  const bool selected = SelectedCampaign() != nullptr;
  const auto enable = [this](const char* name, bool enabled) { Action(name)->setEnabled(enabled); };
  enable("acSenderStart", !controller_.SendingOn() && stacks);
  enable("acSenderStop", controller_.SendingOn());
  enable("acSenderSendToDevice", stacks);
  enable("acCampaignsEdit", selected);
  enable("acCampaignsDelete", selected);
  for (QAction* report : CampaignReportActions())
    report->setEnabled(selected);
  enable("acShow", !isVisible());
  enable("acHide", isVisible());
}

void TfmMain::Guarded(const std::function<void()>& command) {
  ReportingErrors(*this, command);
}

// The event is consumed so that QMainWindow does not show the tip as the status bar's temporary
// message. It goes to the hint panel instead.
bool TfmMain::event(QEvent* event) {
  // The hint of the command under the mouse goes to the first panel of the status bar.
  if (event->type() == QEvent::StatusTip) {
    hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

void TfmMain::showEvent(QShowEvent* event) {
  // The window is translated once, on its first show, when exchange returns false. Later language
  // changes go through OnLanguageChanged.
  if (!std::exchange(localized_, true)) LocalizeForm(this, strings_);
  QMainWindow::showEvent(event);
  // This runs after the base class, so isVisible is already true and Show is disabled.
  UpdateActions();
}

void TfmMain::hideEvent(QHideEvent* event) {
  QMainWindow::hideEvent(event);
  UpdateActions();
}

// A No keeps the window open. A Yes stops sending and ends the event loop, which nothing else
// would do, since quitting on the last window closed is off.
void TfmMain::closeEvent(QCloseEvent* event) {
  if (!services_.Boxes.AskYesNo(this, QMessageBox::Question, strings_.STR_CLOSE_APP())) {
    event->ignore();
    return;
  }
  Guarded([this] { controller_.acSenderStop(); });
  UpdateActions();
  event->accept();
  // A window closed from the tray while hidden is not the last visible one.
  QCoreApplication::exit(0);
}

void TfmMain::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // Minimised, only the tray icon remains.
  if (event->type() == QEvent::WindowStateChange && isMinimized())
    QTimer::singleShot(0, this, [this] { hide(); });
}

void TfmMain::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted. Non-local ones are dropped out in dropEvent.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TfmMain::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // Only local files are passed on. If every URL is remote, HandleDroppedFiles gets an empty
    // list.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  event->acceptProposedAction();
  Guarded([this, paths] { HandleDroppedFiles(paths); });
}

}  // namespace olvenar
