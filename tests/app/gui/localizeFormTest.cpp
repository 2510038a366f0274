/*
 * Tests LocalizeForm, which walks a window's objects and, for each text, looks up a key in the
 * current language section of TStrings. A key that has a translation replaces the design text; a
 * missing key is written to the language file with the design text as its value. TestForm builds a
 * small window with actions, a menu bar with a nested menu, a toolbar, a list, combo boxes, a
 * button and a panel of labels. The tests compare the exact bytes of the file and the texts left
 * on the widgets, including captions set through SetMenuItemCaption.
 */
#include "localizeForm.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <memory>

#include "FileFixture.h"
#include "iniFile.h"
#include "messageStrings.h"

namespace olvenar::testing {
namespace {

// A small main window with the kinds of objects a real window holds, named as a real one is.
struct TestForm {
  TestForm() {
    // The form's object name is the first part of every key.
    form->setObjectName(QStringLiteral("fmMain"));
    form->setWindowTitle(QStringLiteral("Olvenar - Bluetooth Proximity Marketing"));

    // The actions are the form's first children, so their keys come first after the caption.
    acSenderStart = NewAction("acSenderStart", "&Start", "Start Sending");
    // An empty hint still gets a _Hint key, with an empty value.
    acSenderExit = NewAction("acSenderExit", "E&xit", "");
    acAddFileBased = NewAction("acAddFileBased", "&File based..", "Add a new file based campaign");

    bar = new QMenuBar(form.get());
    bar->setObjectName(QStringLiteral("ActionManager"));
    sender = bar->addMenu(QStringLiteral("&Sender"));
    sender->addAction(acSenderStart);
    sender->addSeparator();
    sender->addAction(acSenderExit);
    campaigns = bar->addMenu(QStringLiteral("&Campaigns"));
    add = campaigns->addMenu(QStringLiteral("&Add"));
    add->addAction(acAddFileBased);
    // A named submenu object is still numbered through the bar, never by its own name.
    add->setObjectName(QStringLiteral("miAdd"));

    auto* toolBar = new QToolBar(form.get());
    toolBar->setObjectName(QStringLiteral("tbMain"));
    // The toolbar shows acSenderStart again, and the expected file has no toolbar key, so the
    // action is keyed once by its own name.
    toolBar->addAction(acSenderStart);

    lvCampaigns = new QTreeWidget(form.get());
    lvCampaigns->setObjectName(QStringLiteral("lvCampaigns"));
    lvCampaigns->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type")});

    // cbLanguage gets no keys, and a key for it in the file is ignored, so the list of language
    // names is never translated.
    cbLanguage = new QComboBox(form.get());
    cbLanguage->setObjectName(QStringLiteral("cbLanguage"));
    cbLanguage->addItems({QStringLiteral("English"), QStringLiteral("Deutsch")});

    cbSchedule = new QComboBox(form.get());
    cbSchedule->setObjectName(QStringLiteral("cbSchedule"));
    cbSchedule->addItems({QStringLiteral("Continuous"), QStringLiteral("Date and time")});

    btOk = new QPushButton(QStringLiteral("&OK"), form.get());
    btOk->setObjectName(QStringLiteral("btOk"));

    auto* panel = new QWidget(form.get());
    // The panel's children are keyed with the form's name, not the panel's; the empty laPicture
    // and the unnamed label get no key.
    panel->setObjectName(QStringLiteral("paDongles"));
    laTitle = new QLabel(QStringLiteral("Processed devices"), panel);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    auto* laEmpty = new QLabel(panel);
    laEmpty->setObjectName(QStringLiteral("laPicture"));
    cbEnabled = new QCheckBox(QStringLiteral("Enabled"), panel);
    cbEnabled->setObjectName(QStringLiteral("cbEnabled"));
    auto* unnamed = new QLabel(QStringLiteral("no name"), panel);
    (void)unnamed;
  }

  // Each action is parented to the form, which then owns and deletes it.
  QAction* NewAction(const char* name, const char* text, const char* hint) {
    auto* action = new QAction(QString::fromUtf8(text), form.get());
    action->setObjectName(QString::fromUtf8(name));
    action->setStatusTip(QString::fromUtf8(hint));
    return action;
  }

  // The form owns every widget through Qt parenting, so freeing it frees them all.
  std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
  QAction* acSenderStart = nullptr;
  QAction* acSenderExit = nullptr;
  QAction* acAddFileBased = nullptr;
  QMenuBar* bar = nullptr;
  QMenu* sender = nullptr;
  QMenu* campaigns = nullptr;
  QMenu* add = nullptr;
  QTreeWidget* lvCampaigns = nullptr;
  QComboBox* cbLanguage = nullptr;
  QComboBox* cbSchedule = nullptr;
  QPushButton* btOk = nullptr;
  QLabel* laTitle = nullptr;
  QCheckBox* cbEnabled = nullptr;
};

class LocalizeFormTest : public ::testing::Test {
 protected:
  QString FilePath() const { return dir_.filePath(QStringLiteral("langs.dat")); }
  QTemporaryDir dir_;
  TestForm form_;
};

TEST_F(LocalizeFormTest, EmptyFileGetsEveryKeyWithTheDesignTexts) {
  // No language file exists yet, and with no language given the English section is written.
  TStrings strings(FilePath());
  LocalizeForm(form_.form.get(), strings);

  // Walk order: the title, then the form's children in creation order, each before its own.
  const QByteArray expected =
      "[English]\n"
      "fmMain_Caption=Olvenar - Bluetooth Proximity Marketing\n"
      "fmMain_acSenderStart=&Start\n"
      "fmMain_acSenderStart_Hint=Start Sending\n"
      "fmMain_acSenderExit=E&xit\n"
      "fmMain_acSenderExit_Hint=\n"
      "fmMain_acAddFileBased=&File based..\n"
      "fmMain_acAddFileBased_Hint=Add a new file based campaign\n"
      "fmMain_ActionManager_0=&Sender\n"
      "fmMain_ActionManager_1=&Campaigns\n"
      "fmMain_ActionManager_2=&Add\n"
      "fmMain_lvCampaigns_0=Name\n"
      "fmMain_lvCampaigns_1=Type\n"
      "fmMain_cbSchedule_0=Continuous\n"
      "fmMain_cbSchedule_1=Date and time\n"
      "fmMain_btOk=&OK\n"
      "fmMain_btOk_Hint=\n"
      "fmMain_laTitle=Processed devices\n"
      "fmMain_cbEnabled=Enabled\n";
  // Buttons and actions get a _Hint key, labels and check boxes do not; menus are numbered across
  // the bar in creation order, nested ones included; header columns and combo items are numbered
  // by index.
  EXPECT_EQ(ReadBytes(FilePath()), expected);
  // Design texts stay where nothing was translated.
  EXPECT_EQ(form_.acSenderStart->text(), QStringLiteral("&Start"));
  // The status hint is also copied to the tooltip.
  EXPECT_EQ(form_.acSenderStart->toolTip(), QStringLiteral("Start Sending"));
}

TEST_F(LocalizeFormTest, TranslatedTextsReplaceTheDesignTexts) {
  // Keys left out of this file keep their design texts.
  WriteBytes(FilePath(),
             "[English]\n"
             "fmMain_Caption=Olvenar Console\n"
             "fmMain_acSenderStart=Go\n"
             "fmMain_acAddFileBased_Hint=New file campaign\n"
             "fmMain_ActionManager_0=S&end\n"
             "fmMain_ActionManager_2=A&dd new\n"
             "fmMain_lvCampaigns_1=Kind\n"
             "fmMain_cbSchedule_1=Timed\n"
             "fmMain_cbLanguage_1=Mistake\n"
             "fmMain_btOk=Fine\n"
             "fmMain_btOk_Hint=Save and close\n"
             "fmMain_laTitle=Accepted\n"
             "fmMain_cbEnabled=On\n");
  TStrings strings(FilePath());
  LocalizeForm(form_.form.get(), strings);

  EXPECT_EQ(form_.form->windowTitle(), QStringLiteral("Olvenar Console"));
  // Only the caption has a translation: the hint keeps its default.
  EXPECT_EQ(form_.acSenderStart->text(), QStringLiteral("Go"));
  EXPECT_EQ(form_.acSenderStart->statusTip(), QStringLiteral("Start Sending"));
  EXPECT_EQ(form_.acAddFileBased->statusTip(), QStringLiteral("New file campaign"));
  // A translated hint sets both the status tip and the tooltip.
  EXPECT_EQ(form_.acAddFileBased->toolTip(), QStringLiteral("New file campaign"));
  EXPECT_EQ(form_.sender->title(), QStringLiteral("S&end"));
  // Campaigns has no key in the file, so its design title stays.
  EXPECT_EQ(form_.campaigns->title(), QStringLiteral("&Campaigns"));
  EXPECT_EQ(form_.add->title(), QStringLiteral("A&dd new"));
  EXPECT_EQ(form_.lvCampaigns->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(form_.lvCampaigns->headerItem()->text(1), QStringLiteral("Kind"));
  EXPECT_EQ(form_.cbSchedule->itemText(1), QStringLiteral("Timed"));
  // The file's key for cbLanguage is ignored, so Deutsch stays.
  EXPECT_EQ(form_.cbLanguage->itemText(1), QStringLiteral("Deutsch"));
  EXPECT_EQ(form_.btOk->text(), QStringLiteral("Fine"));
  EXPECT_EQ(form_.btOk->toolTip(), QStringLiteral("Save and close"));
  EXPECT_EQ(form_.laTitle->text(), QStringLiteral("Accepted"));
  EXPECT_EQ(form_.cbEnabled->text(), QStringLiteral("On"));
}

TEST_F(LocalizeFormTest, OtherLanguageSectionIsUsedAndCompleted) {
  WriteBytes(FilePath(), "[Deutsch]\nfmMain_acSenderStart=Starten\n");
  // The second argument selects the Deutsch section for both reading and adding keys.
  TStrings strings(FilePath(), QStringLiteral("Deutsch"));
  LocalizeForm(form_.form.get(), strings);
  EXPECT_EQ(form_.acSenderStart->text(), QStringLiteral("Starten"));
  // A missing key is added under the same language for the translator.
  EXPECT_EQ(IniFile(FilePath()).Value(QStringLiteral("Deutsch"), QStringLiteral("fmMain_btOk")),
            QStringLiteral("&OK"));
  // Localizing in Deutsch adds no English section, so only Deutsch is listed.
  EXPECT_EQ(strings.Languages(), QStringList{QStringLiteral("Deutsch")});
}

TEST_F(LocalizeFormTest, MenuItemCaptionStaysUntilTheActionsCaptionIsTranslated) {
  // A caption set this way wins over the design text while the action's key has no translation;
  // the file still records the design text.
  SetMenuItemCaption(form_.acAddFileBased, QStringLiteral("F&ile based.."));
  TStrings strings(FilePath());
  LocalizeForm(form_.form.get(), strings);
  EXPECT_EQ(form_.acAddFileBased->text(), QStringLiteral("F&ile based.."));
  EXPECT_EQ(
      IniFile(FilePath()).Value(QStringLiteral("English"), QStringLiteral("fmMain_acAddFileBased")),
      QStringLiteral("&File based.."));

  // The file now holds only a Deutsch translation for this action, which replaces the menu
  // caption.
  WriteBytes(FilePath(), "[Deutsch]\nfmMain_acAddFileBased=&Datei..\n");
  strings.SetLanguage(QStringLiteral("Deutsch"));
  LocalizeForm(form_.form.get(), strings);
  EXPECT_EQ(form_.acAddFileBased->text(), QStringLiteral("&Datei.."));
  strings.SetLanguage(QStringLiteral("English"));
  // English has no key for the action now, so the menu caption comes back instead of the Deutsch
  // text staying.
  LocalizeForm(form_.form.get(), strings);
  EXPECT_EQ(form_.acAddFileBased->text(), QStringLiteral("F&ile based.."));
}

}  // namespace
}  // namespace olvenar::testing
