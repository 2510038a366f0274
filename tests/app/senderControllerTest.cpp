/*
 * Runs the sender controller end to end against the simulated air. Each test sets up campaigns and
 * settings in the database, installs radios and phones, starts the controller, and lets virtual
 * time pass through Reach until the fake view shows a state. The checks cover starting and
 * stopping with their cleanup, the per-dongle cap, the absence of a campaign and unsendable
 * content, a dongle being unplugged and plugged back in, and two radios serving the same phone.
 * They also cover reloading settings and the mapping of push results and statuses to texts.
 */
#include <gmock/gmock.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <algorithm>

#include "core/qmbErrors.h"
#include "senderControllerFixture.h"
#include "senderControllerTexts.h"

namespace olvenar::testing {
namespace {

using namespace olvenar::db;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The status column of each row, in row order, so a whole table can be compared at once.
std::vector<QString> Statuses(const std::vector<ProcessRow>& rows) {
  std::vector<QString> statuses;
  for (const ProcessRow& row : rows)
    statuses.push_back(row.Status);
  return statuses;
}

// Files below a folder, relative to it, sorted.
QStringList FilesBelow(const QString& folder) {
  QStringList files;
  // The listing includes files in subfolders and is sorted, so comparisons do not depend on
  // directory order.
  QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << QDir(folder).relativeFilePath(it.next());
  files.sort();
  return files;
}

class SenderControllerCycleTest : public SenderControllerTest {};

TEST_F(SenderControllerCycleTest, ServesCappedPhonesOneCycleAndCleansUpOnStop) {
  const std::int32_t campaign = AddFileCampaign("Spring offer");
  transaction.Commit();
  UseQuickSettings(2);
  // A busy mark and a coupon an earlier run of this dongle left behind.
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(9), campaign)), dsAccepted);
  GenCouponCode(transaction, Phone(9));
  transaction.Commit();
  InstallAir(AcceptingPhone(1) + ", " + AcceptingPhone(2) + ", " + AcceptingPhone(3));

  controller->acSenderStart();
  ASSERT_TRUE(controller->SendingOn());
  EXPECT_EQ(view.senderStatus, Q("Sender is now Running"));
  EXPECT_EQ(controller->Slot(0).DongleAddress, kRadio);
  EXPECT_EQ(controller->Sender(0).DiscoverTimeout(), 1);
  EXPECT_EQ(controller->Sender(0).SendDelay(), 1);
  EXPECT_EQ(controller->MaxPerDongle(), 2);
  EXPECT_EQ(controller->PairingPin(), "7319");
  EXPECT_TRUE(controller->Authenticator(0).Active());
  EXPECT_EQ(CountRows("PENDING_COUPONS"), 0);
  // Seen from kOtherRadio, a phone still locked by kRadio would be dsBusy.
  EXPECT_NE(CheckDevice(transaction, Sighting(Phone(9), campaign, kOtherRadio)), dsBusy)
      << "the start released the dongle's old locks";
  transaction.Commit();

  // "Busy" is written when the first cycle ends, after the search and sending actions listed
  // below.
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baMicrosoft) == Q("Busy"); }));
  EXPECT_THAT(view.actions[qmb::baMicrosoft],
              ElementsAre(Q("Running"), Q("Searching for Devices"),
                          Q("Sending Campaign Spring offer"), Q("Busy")));
  EXPECT_EQ(controller->Slot(0).CampaignId, campaign);
  // The cap refuses the third phone without a row.
  ASSERT_EQ(view.Rows().size(), 2u);
  EXPECT_THAT(Statuses(view.Rows()), ElementsAre(Q("Success"), Q("Success")));
  for (const ProcessRow& row : view.Rows()) {
    EXPECT_EQ(row.Interface, Q("Microsoft"));
    // 0x5A020C is the class given in AcceptingPhone, shown through the stack's device type text.
    EXPECT_EQ(row.ClassOfDevice, QString::fromStdString(qmb::TqmbBluetoothDevice::DeviceTypeText(
                                     qmb::TqmbBluetoothDevice::GetDeviceType(0x5A020C))));
    EXPECT_TRUE(row.Name.startsWith(Q("Phone "))) << row.Name.toStdString();
  }
  const std::string served = view.Rows()[0].Mac.toStdString();
  // Seen from another radio, the served phone is refused as already served.
  EXPECT_EQ(CheckDevice(transaction, Sighting(served, campaign, kOtherRadio)), dsAlreadyServed);
  transaction.Commit();
  // Pushed and booked: nothing prepared stays on disk.
  EXPECT_THAT(controller->Files().Entries(), IsEmpty());
  EXPECT_THAT(FilesBelow(RadioWorkFolder(0)), IsEmpty());
  EXPECT_THAT(view.reports, IsEmpty());

  // A phone still being examined, its coupon drawn, when the operator stops.
  ASSERT_EQ(CheckDevice(transaction, Sighting(Phone(8), campaign)), dsAccepted);
  GenCouponCode(transaction, Phone(8));
  transaction.Commit();
  // Stopping clears the pending coupons, the dongle's busy marks, the rows, the slot, the
  // authenticator and the sender's radio.
  controller->acSenderStop();
  EXPECT_EQ(CountRows("PENDING_COUPONS"), 0);
  EXPECT_NE(CheckDevice(transaction, Sighting(Phone(8), campaign, kOtherRadio)), dsBusy)
      << "the stop released the dongle's phones";
  transaction.Commit();
  EXPECT_FALSE(controller->SendingOn());
  EXPECT_EQ(view.senderStatus, Q("Sender has Stopped"));
  EXPECT_EQ(view.Action(qmb::baMicrosoft), Q("Stopped"));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_EQ(controller->Slot(0).DongleAddress, "");
  EXPECT_EQ(controller->Slot(0).CampaignId, 0);
  EXPECT_FALSE(controller->Authenticator(0).Active());
  EXPECT_EQ(controller->Sender(0).SendRadio(), nullptr);
}

class SenderControllerNoCampaignTest : public SenderControllerTest {};

TEST_F(SenderControllerNoCampaignTest, RefusesEveryPhoneWithoutARow) {
  // No campaign is added, so the radio finds phones but has nothing to send.
  UseQuickSettings(5);
  InstallAir(AcceptingPhone(1));

  controller->acSenderStart();
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baMicrosoft) == Q("Busy"); }));
  EXPECT_THAT(view.actions[qmb::baMicrosoft], ElementsAre(Q("Running"), Q("Searching for Devices"),
                                                          Q("No Active Campaign"), Q("Busy")));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_THAT(folder.Files("inbox/1"), IsEmpty());
}

// Without a single dongle the stack layer offers no Bluetooth at all.
TEST_F(SenderControllerNoCampaignTest, StartWithoutDonglesShowsAnErrorBox) {
  // An empty radios list leaves the air with no dongle at all.
  InstallAir("", "");
  controller->acSenderStart();
  EXPECT_THAT(
      view.errorBoxes,
      ElementsAre(Q("Unable to enumerate the Bluetooth dongles. Please check your hardware.")));
  EXPECT_FALSE(controller->SendingOn());
  // The start is abandoned before any status is written.
  EXPECT_TRUE(view.senderStatus.isEmpty());
}

// A campaign type and data that cannot be sent, with the action text the radio is expected to
// show.
struct ContentFaultCase {
  std::int16_t Type;
  Bytes Data;
  const char* Action;
};

class SenderControllerContentFaultTest : public SenderControllerTest,
                                         public ::testing::WithParamInterface<ContentFaultCase> {};

// Content that cannot be sent is the campaign's fault: the phone around is neither pushed nor
// booked (so it is not black-listed either), and the radio says what is wrong.
TEST_P(SenderControllerContentFaultTest, SendsNothingBooksNothingAndNamesTheFault) {
  // The cases share the suite's database.
  transaction.ExecuteImmediate("delete from campaigns");
  // The name "Broken" reappears in the expected action texts.
  CampaignRecord broken = FileCampaign("Broken");
  broken.Type = GetParam().Type;
  broken.Data = GetParam().Data;
  AddCampaign(transaction, broken);
  transaction.Commit();
  UseQuickSettings(5);
  InstallAir(AcceptingPhone(1));

  controller->acSenderStart();
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baMicrosoft) == Q("Busy"); }));
  EXPECT_THAT(view.actions[qmb::baMicrosoft], ElementsAre(Q("Running"), Q("Searching for Devices"),
                                                          Q(GetParam().Action), Q("Busy")));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_THAT(folder.Files("inbox/1"), IsEmpty());
  EXPECT_THAT(FilesBelow(RadioWorkFolder(0)), IsEmpty());
  // None of the tables that record a phone gets a row, so the phone can be served once the content
  // is fixed.
  for (const char* table : {"HISTORY", "IGNORED", "WORK_BLACK_LIST", "BUSY_DEVICES"})
    EXPECT_EQ(CountRows(table), 0) << table;
  EXPECT_THAT(view.reports, IsEmpty());
}

// The file and vCard cases have empty data, the promotion case has a GIF signature instead of a
// JPEG, and type 3 is not a known type.
INSTANTIATE_TEST_SUITE_P(
    Campaigns, SenderControllerContentFaultTest,
    ::testing::Values(ContentFaultCase{ctFile, {}, "Campaign Broken not sent: its file is empty"},
                      ContentFaultCase{ctVCard, {}, "Campaign Broken not sent: its file is empty"},
                      ContentFaultCase{
                          ctPromotion,
                          {'G', 'I', 'F', '8', '9', 'a'},
                          "Campaign Broken not sent: its picture is not a readable JPEG"},
                      ContentFaultCase{3, {'x'}, "Campaign Broken not sent: its type is unknown"}));

class SenderControllerRadioTest : public SenderControllerTest {};

TEST_F(SenderControllerRadioTest, UnpluggedDongleStopsItsSenderAndComesBackWithoutAuthenticator) {
  const std::int32_t campaign = AddFileCampaign("Spring offer");
  transaction.Commit();
  UseQuickSettings(5);
  // The radio is plugged in from 0 to 20 seconds and again from 40 seconds onwards.
  InstallAir(AcceptingPhone(1), RadioJson("[[0, 20], [40, null]]"));
  controller->acSenderStart();
  ASSERT_TRUE(controller->Authenticator(0).Active());
  ASSERT_TRUE(Reach([&] { return !view.Rows().empty(); }));

  // Unplugging stops this radio's sender, clears its rows, turns off its authenticator and
  // releases its locks, while sending stays switched on.
  ASSERT_TRUE(Reach([&] { return !controller->Sender(0).Active(); }));
  EXPECT_EQ(view.Action(qmb::baMicrosoft), Q("Stopped"));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_FALSE(controller->Authenticator(0).Active());
  EXPECT_TRUE(controller->SendingOn()) << "only the operator stops sending";
  EXPECT_EQ(CountRows("CAMPAIGN_LOCKS"), 0);

  const std::size_t actionsWhenStopped = view.actions[qmb::baMicrosoft].size();
  // Plugging the radio back in restarts its sender with "Running" as the first new action, but
  // without an authenticator.
  ASSERT_TRUE(Reach([&] { return controller->Sender(0).Active(); }));
  ASSERT_GT(view.actions[qmb::baMicrosoft].size(), actionsWhenStopped);
  EXPECT_EQ(view.actions[qmb::baMicrosoft][actionsWhenStopped], Q("Running"));
  EXPECT_EQ(controller->Slot(0).DongleAddress, kRadio);
  EXPECT_FALSE(controller->Authenticator(0).Active());
  // The campaign is picked up again in a later cycle.
  ASSERT_TRUE(Reach([&] { return controller->Slot(0).CampaignId == campaign; }));
  EXPECT_THAT(view.reports, IsEmpty());
}

class SenderControllerTwoRadiosTest : public SenderControllerTest {};

// The phone one radio failed to serve is served by a second radio while the first radio's row for
// it is still shown: each outcome belongs under the radio that pushed.
TEST_F(SenderControllerTwoRadiosTest, AStatusGoesToTheRowOfTheRadioThatPushed) {
  AddFileCampaign("Spring offer");
  transaction.Commit();
  UseQuickSettings(5);
  // A long sleep keeps the first radio's row on show while the second radio serves the phone.
  transaction.ExecuteImmediate("update settings set settings_sleep = 60");
  transaction.Commit();
  // The phone answers every push with 0xC4, the OBEX Not Found response, which is shown as
  // Ignored.
  const std::string notFoundPhone =
      R"js({"address": ")js" + Phone(1) +
      R"js(", "name": "Phone 1", "class": "0x5A020C", "services": [{"uuid": "0x1105", )js"
      R"js("channel": 9}], "push": {"mode": "respond", "putResponse": "0xC4"}})js";
  // The WidComm radio appears at second 20, while the Microsoft radio's row is still on show
  // during its 60-second sleep.
  const std::string lateWidComm = R"js({"stack": "WidComm", "address": ")js" +
                                  std::string(kOtherRadio) + R"js(", "present": [[20, null]]})js";
  InstallAir(notFoundPhone, RadioJson("[[0, null]]") + ", " + lateWidComm);

  controller->acSenderStart();
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baWidComm) == Q("Busy"); }));
  ASSERT_EQ(view.Rows().size(), 2u);
  EXPECT_EQ(view.Rows()[0].Interface, Q("Microsoft"));
  EXPECT_EQ(view.Rows()[1].Interface, Q("WidComm"));
  for (const ProcessRow& row : view.Rows())
    EXPECT_EQ(row.Mac, QString::fromStdString(Phone(1)));
  // Each radio's outcome lands in its own row, and the controller's own list of rows agrees with
  // the view's.
  EXPECT_THAT(Statuses(view.Rows()), ElementsAre(Q("Ignored"), Q("Ignored")));
  EXPECT_EQ(Statuses(controller->ProcessRows()), Statuses(view.Rows()));
  EXPECT_THAT(view.reports, IsEmpty());
}

class SenderControllerSettingsTest : public SenderControllerTest {
 protected:
  // Each cycle starts with a search, so counting searches counts cycles.
  int Cycles() const {
    const auto& actions = view.actions.at(qmb::baMicrosoft);
    return static_cast<int>(std::count(actions.begin(), actions.end(), Q("Searching for Devices")));
  }
};

TEST_F(SenderControllerSettingsTest, AreReloadedAtEveryWakeAndTheirLossIsReported) {
  UseQuickSettings(5);
  InstallAir(AcceptingPhone(1));
  controller->acSenderStart();
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baMicrosoft) == Q("Busy"); }));

  // The change is made during the first sleep; the sender only sees it once the settings are
  // reloaded at the next wake.
  transaction.ExecuteImmediate("update settings set settings_delay = 3");
  transaction.Commit();
  ASSERT_TRUE(Reach([&] { return Cycles() == 2; }));
  EXPECT_EQ(controller->Sender(0).SendDelay(), 3);
  EXPECT_THAT(view.reports, IsEmpty());

  // With no settings row left, the next reload fails and the failure reaches the view through
  // ReportError.
  transaction.ExecuteImmediate("delete from settings");
  transaction.Commit();
  ASSERT_TRUE(Reach([&] { return !view.reports.empty(); }));
  EXPECT_FALSE(view.reports.front().isEmpty());
  EXPECT_TRUE(controller->Sender(0).Active()) << "one failed handler does not silence the radio";
}

class SenderControllerTextsTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  // The texts come from a langs.dat path in an empty temporary folder, and the expectations are
  // the English texts.
  TStrings strings{folder.filePath(Q("langs.dat"))};
};

TEST_F(SenderControllerTextsTest, PushOutcomes) {
  struct Case {
    std::int32_t Error;
    const char* Text;
    std::int16_t Result;
  };
  // Each driver error code is paired with its text and booked result: 0 with Success, 2 with
  // Rejected, 1 with Ignored.
  for (const Case& c : {Case{0, "Success", 0}, Case{32, "Rejected", 2}, Case{46, "Rejected", 2},
                        Case{47, "Rejected", 2}, Case{114, "Rejected", 2}, Case{115, "Rejected", 2},
                        Case{117, "Rejected", 2}, Case{43, "Ignored", 1}, Case{116, "Ignored", 1},
                        Case{48, "Ignored", 1}}) {
    const PushOutcome outcome = PushOutcomeOf(strings, c.Error);
    EXPECT_EQ(outcome.Text, Q(c.Text)) << c.Error;
    EXPECT_EQ(outcome.Result, c.Result) << c.Error;
  }
}

TEST_F(SenderControllerTextsTest, DeviceStatuses) {
  EXPECT_EQ(DeviceStatusText(strings, dsBusy), Q("Mobile phone is Busy"));
  EXPECT_EQ(DeviceStatusText(strings, dsTemporarilyBlackListed), Q("Temporarily Blacklisted"));
  EXPECT_EQ(DeviceStatusText(strings, dsAccepted), Q("Found"));
  // An unknown status value and a missing status both give "Unknown".
  EXPECT_EQ(DeviceStatusText(strings, 7), Q("Unknown"));
  EXPECT_EQ(DeviceStatusText(strings, std::nullopt), Q("Unknown"));
}

TEST_F(SenderControllerTextsTest, InterfaceNamesAndCampaignAction) {
  // Interface names are looked up by stack number.
  EXPECT_EQ(InterfaceName(0), Q("BlueSoleil"));
  EXPECT_EQ(InterfaceName(2), Q("Toshiba"));
  EXPECT_EQ(InterfaceName(9), Q("WidComm"));
  EXPECT_EQ(CampaignActionText(strings, Q("50% off"), ContentFault::None),
            Q("Sending Campaign 50% off"));
  EXPECT_EQ(CampaignActionText(strings, Q("Odd"), ContentFault::UnknownType),
            Q("Campaign Odd not sent: its type is unknown"));
}

// A phone without Object Push now ends with "service not found" instead of a driver error; the
// database books it as ignored, as it did before.
TEST_F(SenderControllerTextsTest, APhoneWithoutObjectPushIsBookedAsIgnoredAsBefore) {
  // Both codes are booked with result 1, the result that goes with Ignored.
  for (std::int32_t error : {qmb::QMB_SERVICE_NOT_FOUND, qmb::QMB_INTERNAL_ERROR}) {
    const PushOutcome outcome = PushOutcomeOf(strings, error);
    EXPECT_EQ(outcome.Text, Q("Ignored")) << error;
    EXPECT_EQ(outcome.Result, 1) << error;
  }
}

class SenderControllerNoCapTest : public SenderControllerTest {};

TEST_F(SenderControllerNoCapTest, MaxPerDongleZeroAcceptsNoPhoneAndAddsNoRow) {
  AddFileCampaign("Spring offer");
  transaction.Commit();
  // A cap of 0 refuses every phone, so there is no row, no push and no booking.
  UseQuickSettings(0);
  InstallAir(AcceptingPhone(1) + ", " + AcceptingPhone(2));
  controller->acSenderStart();
  ASSERT_TRUE(Reach([&] { return view.Action(qmb::baMicrosoft) == Q("Busy"); }));
  EXPECT_THAT(view.Rows(), IsEmpty());
  EXPECT_EQ(CountRows("HISTORY"), 0);
  EXPECT_THAT(folder.Files("inbox/1"), IsEmpty());
}

}  // namespace
}  // namespace olvenar::testing
