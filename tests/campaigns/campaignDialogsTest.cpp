// The main window opens the real editors: a dropped card fills the vCard editor, and what the
// editor stored becomes the list's row.
#include "campaignDialogs.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <functional>

#include "EditorFixture.h"
#include "backends/sim/qmbSimAir.h"
#include "core/qmbVirtualLoop.h"
#include "mainWindow.h"
#include "stack/qmbBluetoothStack.h"
#include "textCamp.h"

namespace olvenar::testing {
namespace {

// Builds the real main window over the fixture's emptied campaign table. A simulated air with one
// radio and no phones is created and installed before the window, and the editors the window opens
// are run through the dialogs member, which shares the fixture's services.
class CampaignDialogsTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    air = std::make_unique<qmb::TqmbSimAir>(
        R"js({"radios": [{"stack": "Microsoft", "address": "(AA:00:00:00:00:01)"}], "phones": []})js",
        std::filesystem::path(home.path().toStdString()));
    air->Install();
    // The window gets the fixture's own transaction, strings and boxes, so what an editor stores
    // through it can be read back at once with Campaigns() and Stored().
    window = std::make_unique<TfmMain>(
        TfmMain::Services{transaction, strings, boxes, dialogs, nullptr, nullptr, true, false});
  }
  // Teardown runs in the reverse order of SetUp: the window goes first, then its deferred
  // deletions, then the air.
  void TearDown() override {
    window.reset();
    // What the closed editors left for the event loop goes with the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The air is released only after the window and everything it left behind, and
    // qmbRemoveAllStacks then clears the stacks so the next test starts with none.
    air.reset();
    qmb::qmbRemoveAllStacks();
  }

  // Runs `answer` on the editor the next modal run opens.
  template <typename Editor>
  void WhenOpened(std::function<void(Editor&)> answer) {
    // A zero-delay timer fires only once an event loop runs. Here that is the modal loop of the
    // editor that the triggering call opens, so that editor is already the active modal widget.
    // Clicking OK inside the callback ends that modal run, and control returns to the test after
    // the call that opened it.
    QTimer::singleShot(0, [answer] {
      auto* editor = dynamic_cast<Editor*>(QApplication::activeModalWidget());
      // ASSERT_NE inside a lambda returns only from the lambda. A missing editor is reported as a
      // failure, and the values the callback would have read stay empty.
      ASSERT_NE(editor, nullptr) << "no such editor open";
      answer(*editor);
    });
  }

  // findChild returns null when no child has that object name.
  QTreeWidget* List() { return window->findChild<QTreeWidget*>(QStringLiteral("lvCampaigns")); }

  // Sets XDG_DATA_HOME to the test's temporary folder. As the first member of this class it is in
  // place before the loop, the air and the window are made.
  ScopedVariable dataHome{"XDG_DATA_HOME", QFile::encodeName(home.path())};
  qmb::VirtualLoop loop;
  qmb::ScopedEventLoop scope{loop};
  std::unique_ptr<qmb::TqmbSimAir> air;
  // Built from the base fixture's services, which already exist because base class members are
  // constructed first.
  CampaignDialogs dialogs{services};
  std::unique_ptr<TfmMain> window;
};

// The file holds two cards. Only the first card's ORG and NOTE are expected in the editor's
// company and message fields. The row is expected to show the name typed in the editor, the vCard
// type, schedule kind 0 and "yes" for enabled.
TEST_F(CampaignDialogsTest, ADroppedCardFileFillsTheEditorFromItsFirstCard) {
  const QString cards =
      FileWith(QStringLiteral("cards.vcf"),
               "BEGIN:VCARD\r\nVERSION:2.1\r\nORG:First Shop\r\nURL:https://first.example\r\n"
               "TEL:+1\r\nNOTE:Open daily\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nVERSION:2.1\r\nORG:Second Shop\r\nEND:VCARD\r\n");
  QString company, message;
  // The callback reads the fields before it changes anything, then names the campaign and clicks
  // OK.
  WhenOpened<TfmTextCamp>([&](TfmTextCamp& editor) {
    company = editor.edCompanyName->text();
    message = editor.edMessage->text();
    editor.edName->setText(QStringLiteral("Dropped"));
    editor.btOK->click();
  });
  window->HandleDroppedFiles({cards});
  EXPECT_EQ(company, QStringLiteral("First Shop"));
  EXPECT_EQ(message, QStringLiteral("Open daily"));
  ASSERT_EQ(List()->topLevelItemCount(), 1);
  const QTreeWidgetItem* row = List()->topLevelItem(0);
  EXPECT_EQ(row->text(0), QStringLiteral("Dropped"));
  EXPECT_EQ(row->text(1), strings.TypeText(ctVCard));
  EXPECT_EQ(row->text(2), strings.ScheduleText(0));
  EXPECT_EQ(row->text(3), strings.YesNoText(true));
  ASSERT_EQ(Campaigns().size(), 1u);
  EXPECT_EQ(Campaigns().front().Name, "Dropped");
}

// The campaign is committed before RefreshCampaigns fills the list. The first row is made current
// so that the edit action has a campaign to open.
TEST_F(CampaignDialogsTest, EditingChangesTheRowAsStored) {
  const std::int32_t id = AddFileCampaign("Before");
  transaction.Commit();
  window->RefreshCampaigns();
  List()->setCurrentItem(List()->topLevelItem(0));
  WhenOpened<TCampaignEditor>([id](TCampaignEditor& editor) {
    EXPECT_EQ(editor.CampaignId(), id);
    editor.edName->setText(QStringLiteral("After"));
    editor.btOK->click();
  });
  window->findChild<QAction*>(QStringLiteral("acCampaignsEdit"))->trigger();
  EXPECT_EQ(List()->topLevelItem(0)->text(0), QStringLiteral("After"));
  EXPECT_EQ(Stored(id).Name, "After");
  // Only the name was changed, so the content the campaign was added with is expected to survive
  // the edit.
  EXPECT_EQ(Stored(id).Data, BytesOf("offer"));
}

}  // namespace
}  // namespace olvenar::testing
