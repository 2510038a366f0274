// The main window on a fresh campaign database and a simulated radio, with its boxes and the
// windows it opens answered by the test.
#include "mainWindow.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <set>

#include "CampaignFixture.h"
#include "FakeDesktop.h"
#include "FileFixture.h"
#include "SimWireFixture.h"
#include "backends/sim/qmbSimAir.h"
#include "contentFolders.h"
#include "core/qmbVirtualLoop.h"
#include "dbSender.h"
#include "iniFile.h"
#include "mainWindowDialogs.h"
#include "messageBoxes.h"
#include "messageStrings.h"
#include "stack/qmbBluetoothStack.h"

namespace olvenar::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Converts a UTF-8 literal, so that test texts with non-ASCII letters, such as the German ones
// below, compare equal to the window's QStrings.
QString Q(const char* text) {
  return QString::fromUtf8(text);
}

// The texts of a menu's entries and submenus, separators left out.
QStringList EntryTexts(const QWidget& menu) {
  QStringList texts;
  for (const QAction* action : menu.actions()) {
    // Separators have empty texts. Dropping them leaves only real entries, and submenu titles
    // count as entries because a menu lists each submenu as an action too.
    if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

// The letter after a single "&", lower case; none for a text without one.
QChar AccessKey(const QString& text) {
  // The loop stops one short of the end, so a trailing "&" has no letter after it and yields none.
  // For "T&otal", i = 1 finds the "&" and the next letter gives 'o'.
  for (qsizetype i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'&') continue;
    if (text[i + 1] != u'&') return text[i + 1].toLower();
    // A doubled "&&" is a literal ampersand and is skipped whole. So "A&&B" yields none, while
    // "A&&&B" steps past i = 1 and 2 and returns 'b' at i = 3.
    ++i;
  }
  // A default QChar is null, and the menu test reads a null key as "no access key".
  return {};
}

// Answers every window the main window opens. The two campaign editors record their calls, all
// three editors return the same canned editorResult, and the reports and tools do nothing.
class FakeDialogs : public MainWindowDialogs {
 public:
  // One AddCampaign call, kept whole so a test can check the type and the preset the main window
  // built from a dropped file.
  struct AddCall {
    CampaignType Type;
    CampaignPreset Preset;
  };

  std::optional<EditedCampaign> AddCampaign(QWidget*, CampaignType type,
                                            const CampaignPreset& preset) override {
    adds.push_back({type, preset});
    return editorResult;
  }
  std::optional<EditedCampaign> EditCampaign(QWidget*, CampaignType type,
                                             std::int32_t id) override {
    edits.emplace_back(type, id);
    return editorResult;
  }
  std::optional<EditedCampaign> RunWizard(QWidget*) override { return editorResult; }
  void ShowCampaignReport(QWidget*, CampaignReport, std::int32_t, const QString&) override {}
  void ShowTotalReport(QWidget*, TotalReport) override {}
  void ShowTool(QWidget*, ToolWindow) override {}

  // Left empty unless a test sets it, so by default every editor returns no result.
  std::optional<EditedCampaign> editorResult;
  std::vector<AddCall> adds;
  // Type and id of each EditCampaign call in call order. An empty list shows that no editor was
  // opened.
  std::vector<std::pair<CampaignType, std::int32_t>> edits;
};

// Builds one window per test on the shared campaign database, with a simulated air that holds one
// radio from the start, and with data and language files kept in a temporary home.
class MainWindowTest : public CampaignDatabaseTest {
 protected:
  void SetUp() override {
    // The suite shares one database: each test starts without campaigns.
    transaction.ExecuteImmediate("delete from CAMPAIGN_LOCKS");
    transaction.ExecuteImmediate("delete from CAMPAIGNS");
    transaction.Commit();
    // The scenario's files are rooted in the temporary home, so each test gets its own.
    air = std::make_unique<qmb::TqmbSimAir>(
        R"js({"radios": [{"stack": "Microsoft", "address": "(AA:00:00:00:00:01)"}], "phones": []})js",
        std::filesystem::path(home.path().toStdString()));
    air->Install();
  }
  // The window goes first because it may still use the air and stacks, and those go before the
  // database fixture's own teardown.
  void TearDown() override {
    window.reset();
    air.reset();
    qmb::qmbRemoveAllStacks();
    CampaignDatabaseTest::TearDown();
  }

  // startSender is the only switch the tests vary. It is false unless a test asks for the timed
  // automatic start.
  TfmMain& Open(bool startSender = false) {
    window = std::make_unique<TfmMain>(TfmMain::Services{transaction, strings, boxes, dialogs,
                                                         nullptr, nullptr, true, startSender});
    return *window;
  }

  // A radio that is plugged in only from the given second on.
  void ReplaceAirWithRadioFrom(int second) {
    // The old air and its stacks are removed first, so that only the new radio is installed.
    air.reset();
    qmb::qmbRemoveAllStacks();
    // For second 10 the radio entry reads "present": [[10, null]].
    air = std::make_unique<qmb::TqmbSimAir>(
        R"js({"radios": [{"stack": "Microsoft", "address": "(AA:00:00:00:00:01)", "present": [[)js" +
            std::to_string(second) + R"js(, null]]}], "phones": []})js",
        std::filesystem::path(home.path().toStdString()));
    air->Install();
  }

  // Looks actions and lists up by object name, the same names the language file keys use. A wrong
  // name gives null.
  QAction* Action(const char* name) { return window->findChild<QAction*>(Q(name)); }
  QTreeWidget* List(const char* name) { return window->findChild<QTreeWidget*>(Q(name)); }
  // Inside the per-test temporary folder, so each test starts without a language file unless it
  // writes one.
  QString LanguageFile() const { return home.filePath(Q("langs.dat")); }

  QTemporaryDir home;
  // Points XDG_DATA_HOME at the temporary folder for as long as the test lives.
  ScopedVariable dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
  qmb::VirtualLoop loop;
  // Makes the virtual loop the event loop, so timed work runs only when a test calls loop.advance.
  qmb::ScopedEventLoop scope{loop};
  std::unique_ptr<qmb::TqmbSimAir> air;
  // Declared after home because its file name comes from home, and members are built in
  // declaration order.
  TStrings strings{LanguageFile()};
  FakeBoxes boxes;
  FakeDialogs dialogs;
  // Declared last, so it is destroyed first even without TearDown's reset.
  std::unique_ptr<TfmMain> window;
};

TEST_F(MainWindowTest, ListsCampaignsAndDongles) {
  olvenar::db::CampaignRecord unknown = FileCampaign("Odd one");
  // A type number the window has no name for, which its row shows as "Unknown".
  unknown.Type = 7;
  AddCampaign(transaction, unknown);
  AddFileCampaign("Spring offer");
  transaction.Commit();
  Open();

  QTreeWidget* campaigns = List("lvCampaigns");
  ASSERT_EQ(campaigns->topLevelItemCount(), 2);
  // "Odd one" sorts before "Spring offer", so it is row 0.
  EXPECT_EQ(campaigns->topLevelItem(0)->text(1), Q("Unknown"));
  EXPECT_EQ(campaigns->topLevelItem(1)->text(0), Q("Spring offer"));
  EXPECT_EQ(campaigns->topLevelItem(1)->text(1), Q("File"));
  EXPECT_EQ(campaigns->topLevelItem(1)->text(2), Q("Continuous"));
  EXPECT_EQ(campaigns->topLevelItem(1)->text(3), Q("Yes"));

  QTreeWidget* dongles = List("lvAPIs");
  ASSERT_EQ(dongles->topLevelItemCount(), 4);
  EXPECT_EQ(dongles->topLevelItem(0)->text(1), Q("Not Detected"));
  EXPECT_EQ(dongles->topLevelItem(1)->text(0), Q("Microsoft"));
  EXPECT_EQ(dongles->topLevelItem(1)->text(1), Q("Simulated"));
  EXPECT_EQ(dongles->topLevelItem(1)->text(2), Q("Stopped"));
  // The title tells the user that the radios are simulated.
  EXPECT_TRUE(window->windowTitle().contains(Q("simulated radios")));

  // A type the program does not know has no editor.
  campaigns->setCurrentItem(campaigns->topLevelItem(0));
  Action("acCampaignsEdit")->trigger();
  EXPECT_THAT(boxes.errors, ElementsAre(Q("Unknown or Unsupported campaign type.")));
  EXPECT_THAT(dialogs.edits, IsEmpty());
}

TEST_F(MainWindowTest, EnablesCommandsByTheirRules) {
  AddFileCampaign("Spring offer");
  transaction.Commit();
  Open();
  window->show();
  // Key clicks reach the window's shortcuts only once it is active, hence the wait.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  EXPECT_FALSE(Action("acCampaignsEdit")->isEnabled());
  EXPECT_FALSE(Action("acReportsProcessed")->isEnabled());
  EXPECT_TRUE(Action("acSenderStart")->isEnabled());
  EXPECT_FALSE(Action("acSenderStop")->isEnabled());
  EXPECT_TRUE(Action("acSenderSendToDevice")->isEnabled());
  // Ctrl+Return is the edit shortcut. With no current row it must open nothing.
  QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
  EXPECT_THAT(dialogs.edits, IsEmpty()) << "Ctrl+Enter without a campaign does nothing";

  QTreeWidget* campaigns = List("lvCampaigns");
  campaigns->setCurrentItem(campaigns->topLevelItem(0));
  EXPECT_TRUE(Action("acCampaignsEdit")->isEnabled());
  EXPECT_TRUE(Action("acReportsProcessed")->isEnabled());
  // The editor's result replaces the row's name, schedule and active texts, as the checks after
  // the edit show.
  dialogs.editorResult = EditedCampaign{0, Q("Renamed"), ctFile, 2, false};
  QTest::keyClick(window.get(), Qt::Key_Return, Qt::ControlModifier);
  ASSERT_EQ(dialogs.edits.size(), 1u);
  EXPECT_EQ(dialogs.edits[0].first, ctFile);
  EXPECT_EQ(campaigns->topLevelItem(0)->text(0), Q("Renamed"));
  EXPECT_EQ(campaigns->topLevelItem(0)->text(2), Q("Days of the week"));
  EXPECT_EQ(campaigns->topLevelItem(0)->text(3), Q("No"));

  Action("acSenderStart")->trigger();
  // While sending runs, Start is disabled and Stop enabled.
  EXPECT_FALSE(Action("acSenderStart")->isEnabled());
  EXPECT_TRUE(Action("acSenderStop")->isEnabled());
  window->hide();
}

TEST_F(MainWindowTest, KeepsACampaignARadioIsSending) {
  const std::int32_t running = AddFileCampaign("Running");
  const std::int32_t idle = AddFileCampaign("Spare");
  // The campaign after the previous one: "Running".
  olvenar::db::LockCampaign(transaction, running - 1, kRadio);
  transaction.Commit();
  Open();
  QTreeWidget* campaigns = List("lvCampaigns");
  campaigns->setCurrentItem(campaigns->topLevelItem(0));  // "Running", first by name

  // Two yes answers, one for each delete. The first delete asks, gets yes, and is still refused
  // because a radio holds the campaign.
  boxes.answers = {true, true};
  Action("acCampaignsDelete")->trigger();
  EXPECT_THAT(boxes.Questions(), ElementsAre(Q("Are you sure you want to delete the campaign?")));
  EXPECT_THAT(boxes.errors, ElementsAre(Q("The Campaign is running")));
  ASSERT_EQ(campaigns->topLevelItemCount(), 2);

  campaigns->setCurrentItem(campaigns->topLevelItem(1));
  Action("acCampaignsDelete")->trigger();
  ASSERT_EQ(campaigns->topLevelItemCount(), 1);
  EXPECT_EQ(campaigns->topLevelItem(0)->text(0), Q("Running"));
  // The campaign is gone from the database too, not only from the list.
  EXPECT_FALSE(olvenar::db::GetCampaignName(transaction, idle));
}

TEST_F(MainWindowTest, CloseAsksFirstAndStopsEverySenderOnYes) {
  Open();
  Action("acSenderStart")->trigger();
  ASSERT_TRUE(window->Controller().SendingOn());

  // The first question is answered no, which must refuse the close and leave sending untouched.
  // The second is answered yes and stops everything.
  boxes.answers = {false, true};
  QCloseEvent keep;
  QApplication::sendEvent(window.get(), &keep);
  EXPECT_FALSE(keep.isAccepted());
  EXPECT_TRUE(window->Controller().SendingOn());
  EXPECT_TRUE(window->Controller().Sender(0).Active());

  QCloseEvent close;
  QApplication::sendEvent(window.get(), &close);
  EXPECT_TRUE(close.isAccepted());
  EXPECT_FALSE(window->Controller().SendingOn());
  EXPECT_FALSE(window->Controller().AnySenderActive());
  // Row 1 is the simulated radio's stack, and it shows "Stopped" again.
  EXPECT_EQ(List("lvAPIs")->topLevelItem(1)->text(2), Q("Stopped"));
  EXPECT_THAT(boxes.Questions(), ElementsAre(Q("Are you sure you want to close the application?"),
                                             Q("Are you sure you want to close the application?")));
}

TEST_F(MainWindowTest, StartsSendingByItselfFiveSecondsAfterCreation) {
  Open(true);
  // 4.9 s of virtual time is short of the five-second start, and the next 100 ms reaches it
  // exactly.
  loop.advance(qmb::Milliseconds(4900));
  EXPECT_FALSE(window->Controller().SendingOn());
  loop.advance(qmb::Milliseconds(100));
  EXPECT_TRUE(window->Controller().SendingOn());
  EXPECT_TRUE(Action("acSenderStop")->isEnabled());
}

TEST_F(MainWindowTest, AutoRunTriesOnceOnly) {
  ReplaceAirWithRadioFrom(10);
  Open(true);
  // At 5 s the radio is not yet present, so the single automatic start finds nothing to start.
  loop.advance(qmb::Milliseconds(5000));
  EXPECT_FALSE(window->Controller().SendingOn()) << "no stack five seconds after creation";
  // At 15 s the radio is there and Start is enabled, yet no second automatic attempt is made.
  loop.advance(qmb::Milliseconds(10000));
  EXPECT_EQ(List("lvAPIs")->topLevelItem(1)->text(1), Q("Simulated"));
  EXPECT_TRUE(Action("acSenderStart")->isEnabled());
  EXPECT_FALSE(window->Controller().SendingOn()) << "a radio that arrives later starts nothing";
}

TEST_F(MainWindowTest, MinimisedItLeavesOnlyTheTrayIcon) {
  Open().show();
  const QIcon tray = window->findChild<QSystemTrayIcon*>(Q("TrayIcon"))->icon();
  // pixmap(n) never returns more than n pixels, so an equal size shows the icon has an image at
  // least that large at each size.
  for (const int size : {16, 48, 256}) {
    EXPECT_EQ(tray.pixmap(size).size(), QSize(size, size)) << "the application icon at " << size;
  }
  EXPECT_FALSE(Action("acShow")->isEnabled());
  window->showMinimized();
  // Minimising hides the window into the tray after the event is handled, so the check waits for
  // it.
  QTRY_VERIFY(window->isHidden());
  EXPECT_TRUE(Action("acShow")->isEnabled());
  EXPECT_FALSE(Action("acHide")->isEnabled());
  Action("acShow")->trigger();
  // Show restores the window, not only unhides it, so it does not come back minimised.
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(window->isMinimized());
  window->hide();
}

TEST_F(MainWindowTest, DroppedFilesOpenTheEditorOfTheirKind) {
  Open();
  const QString card = home.filePath(Q("CARD.VCF"));
  QFile file(card);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(
      "BEGIN:VCARD\r\nVERSION:2.1\r\nORG:Olvenar Shop\r\nURL:https://shop.example.com\r\n"
      "TEL:+4930123\r\nNOTE:Open daily\r\nEND:VCARD\r\n");
  file.close();
  const QString empty = home.filePath(Q("empty.vcf"));
  // A vCard file with no bytes, and so with no card.
  QFile(empty).open(QIODevice::WriteOnly);

  dialogs.editorResult = EditedCampaign{41, Q("From the card"), ctFile, 0, true};
  // other.txt is never written. Only the first dropped file is used, as the last drop below shows.
  window->HandleDroppedFiles({card, home.filePath(Q("other.txt"))});
  ASSERT_EQ(dialogs.adds.size(), 1u);
  EXPECT_EQ(dialogs.adds[0].Type, ctVCard);
  EXPECT_EQ(dialogs.adds[0].Preset.Company, Q("Olvenar Shop"));
  EXPECT_EQ(dialogs.adds[0].Preset.Url, Q("https://shop.example.com"));
  EXPECT_EQ(dialogs.adds[0].Preset.Phone, Q("+4930123"));
  EXPECT_EQ(dialogs.adds[0].Preset.Message, Q("Open daily\n"));
  QTreeWidget* campaigns = List("lvCampaigns");
  ASSERT_EQ(campaigns->topLevelItemCount(), 1);
  EXPECT_EQ(campaigns->topLevelItem(0)->text(1), Q("vCard")) << "the row has the editor's type";

  window->HandleDroppedFiles({empty});
  EXPECT_EQ(dialogs.adds.size(), 1u) << "a vCard file without a card opens nothing";

  const QString offer = home.filePath(Q("offer.txt"));
  // offer.txt comes first and is never written, yet it still opens the file editor with its path.
  window->HandleDroppedFiles({offer, card});
  ASSERT_EQ(dialogs.adds.size(), 2u);
  EXPECT_EQ(dialogs.adds[1].Type, ctFile);
  EXPECT_EQ(dialogs.adds[1].Preset.FilePath, offer);
}

TEST_F(MainWindowTest, WritesItsTextsIntoAnEmptyLanguageFileAndReadsThemBack) {
  Open().show();
  window->hide();
  // Showing the window wrote its English texts into the empty file, keyed by "fmMain_" and the
  // object name, with "_Hint" for status tips and a number for each column or menu.
  IniFile written(LanguageFile());
  const QString section = Q("English");
  EXPECT_EQ(written.Value(section, Q("fmMain_Caption")), window->windowTitle());
  EXPECT_EQ(written.Value(section, Q("fmMain_acSenderStart")), Q("&Start"));
  EXPECT_EQ(written.Value(section, Q("fmMain_acSenderStart_Hint")), Q("Start Sending"));
  EXPECT_EQ(written.Value(section, Q("fmMain_acCampaignsEdit_Hint")), Q("Edit select campaign"));
  EXPECT_EQ(written.Value(section, Q("fmMain_lvCampaigns_2")), Q("Schedule"));
  EXPECT_EQ(written.Value(section, Q("fmMain_lvProcess_3")), Q("MAC"));
  EXPECT_EQ(written.Value(section, Q("fmMain_lvAPIs_2")), Q("Action"));
  EXPECT_EQ(written.Value(section, Q("fmMain_ActionManager_0")), Q("&Sender"));
  EXPECT_EQ(written.Value(section, Q("fmMain_ActionManager_2")), Q("&Add"));
  EXPECT_EQ(written.Value(section, Q("fmMain_ActionManager_5")), Q("&Help"));
  // Destroyed before the edit, so the next window reads the edited file.
  window.reset();

  IniFile edited(LanguageFile());
  ASSERT_TRUE(edited.SetValue(section, Q("fmMain_acSenderStart"), Q("Go")));
  // A fresh TStrings is needed because the fixture's strings object loaded the file before the
  // edit.
  TStrings reread(LanguageFile());
  window = std::make_unique<TfmMain>(
      TfmMain::Services{transaction, reread, boxes, dialogs, nullptr, nullptr, true, false});
  window->show();
  EXPECT_EQ(Action("acSenderStart")->text(), Q("Go"));
  // Only the caption key was changed, so the hint keeps its English text.
  EXPECT_EQ(Action("acSenderStart")->statusTip(), Q("Start Sending"));
  window->hide();
  window.reset();
}

TEST_F(MainWindowTest, StatusBarShowsStateInTheNewLanguageAndWritesNoKeysForIt) {
  // An English section with no keys, and a German one holding only the text for a running sender.
  WriteBytes(LanguageFile(), "[English]\n\n[Deutsch]\nSTR_SENDER_RUNNING=Sender l\xC3\xA4uft\n");
  Open();
  window->show();
  Action("acSenderStart")->trigger();
  auto* senderPanel = window->findChild<QLabel*>(Q("sbSenderPanel"));
  ASSERT_NE(senderPanel, nullptr);
  EXPECT_EQ(senderPanel->text(), Q("Sender is now Running"));
  // A hint under the mouse while the language changes is no caption either.
  QStatusTipEvent hint(Q("Start Sending"));
  QApplication::sendEvent(window.get(), &hint);

  // Switching the language must rebuild the panel's state text in German, not keep the English
  // one.
  strings.SetLanguage(Q("Deutsch"));
  EXPECT_EQ(senderPanel->text(), Q("Sender l\u00e4uft"));
  window->hide();
  const QByteArray file = ReadBytes(LanguageFile());
  // The status panels show states, not captions, so no key for them may be written.
  EXPECT_FALSE(file.contains("sbSenderPanel")) << file.toStdString();
  EXPECT_FALSE(file.contains("sbHintPanel")) << file.toStdString();
}

TEST_F(MainWindowTest, MenusShowTheirItemCaptionsAndNoMenuRepeatsAnAccessKey) {
  Open().show();
  window->hide();
  const QWidget* bar = window->menuBar();
  // The menu bar is checked along with every menu, since its entries have access keys of their
  // own.
  QList<const QWidget*> menus{bar};
  for (const QMenu* menu : window->findChildren<QMenu*>())
    menus << menu;
  for (const QWidget* menu : menus) {
    const QStringList texts = EntryTexts(*menu);
    SCOPED_TRACE(texts.join(u'|').toStdString());
    std::set<QChar> keys;
    for (const QString& text : texts) {
      const QChar key = AccessKey(text);
      if (!key.isNull()) {
        // insert fails on a repeated letter, and the message names the text that repeats it.
        EXPECT_TRUE(keys.insert(key).second) << text.toStdString();
      }
    }
  }
  const auto menuNamed = [&](const char* title) {
    for (const QMenu* menu : window->findChildren<QMenu*>()) {
      if (menu->title() == Q(title)) return EntryTexts(*menu);
    }
    return QStringList();
  };
  // Each of these entries must be the last in its menu.
  EXPECT_EQ(menuNamed("&Add").last(), Q("&Wizard..."));
  EXPECT_EQ(menuNamed("&Reports").last(), Q("T&otal Statistics"));
  EXPECT_EQ(menuNamed("&Tools").last(), Q("D&ongles"));
  // The actions' own captions are the texts a translator starts from.
  const IniFile written(LanguageFile());
  EXPECT_EQ(written.Value(Q("English"), Q("fmMain_acAddWizard")), Q("Wizard..."));
  // The file keeps the action's own caption while the menu shows another access key, as "Total
  // Stat&istics" against "T&otal Statistics".
  EXPECT_EQ(written.Value(Q("English"), Q("fmMain_acReportsFoundDevicesPerCampaigns")),
            Q("Total Stat&istics"));
  EXPECT_EQ(written.Value(Q("English"), Q("fmMain_acToolsDongles")), Q("&Dongles"));
}

TEST_F(MainWindowTest, EditAfterALanguageSwitchStillOpensTheEditorOfTheType) {
  // German names for two types only.
  WriteBytes(LanguageFile(), "[Deutsch]\nSTR_TYPE_FILE=Datei\nSTR_PROMO=Werbung\n");
  const std::int32_t file = AddFileCampaign("A file");
  olvenar::db::CampaignRecord promotion = FileCampaign("B promotion");
  promotion.Type = ctPromotion;
  const std::int32_t promoted = AddCampaign(transaction, promotion);
  transaction.Commit();
  Open();
  // The rows now show German type names. Each edit must still find the campaign's type, not read
  // it from the row's text.
  strings.SetLanguage(Q("Deutsch"));

  QTreeWidget* campaigns = List("lvCampaigns");
  ASSERT_EQ(campaigns->topLevelItemCount(), 2);
  EXPECT_EQ(campaigns->topLevelItem(0)->text(1), Q("Datei"));
  EXPECT_EQ(campaigns->topLevelItem(1)->text(1), Q("Werbung"));
  for (int row : {0, 1}) {
    campaigns->setCurrentItem(campaigns->topLevelItem(row));
    Action("acCampaignsEdit")->trigger();
  }
  // Each edit reached the editor with its type and database id, in row order.
  EXPECT_THAT(dialogs.edits,
              ElementsAre(std::pair{ctFile, file}, std::pair{ctPromotion, promoted}));
  EXPECT_THAT(boxes.errors, IsEmpty());
}

}  // namespace
}  // namespace olvenar::testing
