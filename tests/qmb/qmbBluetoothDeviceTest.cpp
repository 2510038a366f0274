/*
 * Checks how TqmbBluetoothDevice answers for one phone address against each fake stack that
 * StackFixture loads. It covers the order of the radio and stack checks, each stack's limits on
 * names, how a service search result is parsed, how each stack reports a missing service, and how
 * Pair and Unpair pass stack results on. Each looping test loads one stack per case, sets up the
 * fake's tables and counters, calls the device through the fixture's radio, and unloads before the
 * next case so no stack state carries over.
 */
#include <gtest/gtest.h>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

constexpr const char* kPhone = "(00:1A:2B:3C:4D:5E)";

// Object Push on channel 9, named "OPP": handle, class list, protocol list, language base, name.
const std::vector<std::uint8_t> kObjectPushRecord = {
    0x35, 0x2E, 0x09, 0x00, 0x00, 0x0A, 0x00, 0x01, 0x00, 0x05,              // handle 0x00010005
    0x09, 0x00, 0x01, 0x35, 0x03, 0x19, 0x11, 0x05,                          // class 0x1105
    0x09, 0x00, 0x04, 0x35, 0x11, 0x35, 0x03, 0x19, 0x01, 0x00, 0x35, 0x05,  // L2CAP, RFCOMM 9,
    0x19, 0x00, 0x03, 0x08, 0x09, 0x35, 0x03, 0x19, 0x00, 0x08,              // OBEX
    0x09, 0x01, 0x00, 0x25, 0x03, 'O',  'P',  'P'};                          // name

class DeviceTest : public StackFixture {
 protected:
  // Shared by every test; the constructor sets its address once, so every case queries the same
  // phone.
  TqmbBluetoothDevice device;

  DeviceTest() { device.SetAddress(kPhone); }
};

TEST_F(DeviceTest, OperationsCheckTheRadioFirst) {
  TqmbBluetoothServices services;
  std::string name;
  std::uint32_t cod = 0;
  // A null radio is an argument error and throws, while the missing transport below comes back as
  // a return code.
  EXPECT_THROW(device.GetName(nullptr, name), qmbEInvalidArgument);
  EXPECT_EQ(device.GetName(&radio, name), QMB_TRANSPORT_NOT_AVAILABLE);
  EXPECT_EQ(device.Pair(&radio, ""), QMB_TRANSPORT_NOT_AVAILABLE);  // before the PIN check
  // With a stack loaded but the radio naming a different one, each operation fails one step later
  // with QMB_STACK_NOT_AVAILABLE.
  Load(baMicrosoft);
  radio.Api = baWidComm;
  EXPECT_EQ(device.GetClassOfDevice(&radio, cod), QMB_STACK_NOT_AVAILABLE);
  EXPECT_EQ(device.EnumServices(&radio, &services), QMB_STACK_NOT_AVAILABLE);
  EXPECT_EQ(device.Unpair(&radio), QMB_STACK_NOT_AVAILABLE);
  EXPECT_EQ(device.Pair(&radio, ""), QMB_STACK_NOT_AVAILABLE);
  // A null services list still throws while the radio's stack is unavailable.
  EXPECT_THROW(device.EnumServices(&radio, nullptr), qmbEInvalidArgument);
}

TEST_F(DeviceTest, NameAndClassComeFromTheStackCutToItsLimit) {
  const std::string longName(300, 'n');
  const struct {
    TqmbBluetoothApi stack;
    std::size_t kept;
  } cases[] = {{baBlueSoleil, 64}, {baMicrosoft, 248}, {baToshiba, 250}, {baWidComm, 248}};
  for (const auto& c : cases) {
    SCOPED_TRACE(qmbStackName(c.stack));
    auto fake = Load(c.stack);
    std::string name;
    std::uint32_t cod = 0;
    EXPECT_EQ(device.GetName(&radio, name), QMB_INTERNAL_ERROR);  // not seen in an inquiry
    // Both tables are keyed by the parsed address, the same one the device was given.
    fake->remoteNames[qmbStringToAddress(kPhone)] = longName;
    fake->remoteClasses[qmbStringToAddress(kPhone)] = 0xFF5A020C;
    EXPECT_EQ(device.GetName(&radio, name), QMB_SUCCESS);
    EXPECT_EQ(name.size(), c.kept);
    EXPECT_EQ(device.GetClassOfDevice(&radio, cod), QMB_SUCCESS);
    // The top byte is dropped: 0xFF5A020C comes back as 0x5A020C, the low 24 bits.
    EXPECT_EQ(cod, 0x5A020Cu);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DeviceTest, RadioAddressAndNameFollowEachStacksRules) {
  const std::string longName(300, 'r');
  const struct {
    TqmbBluetoothApi stack;
    std::size_t sent;
    std::int32_t failure;
  } cases[] = {
      {baBlueSoleil, 64, 2}, {baMicrosoft, 300, 2}, {baToshiba, 248, 2}, {baWidComm, 248, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(qmbStackName(c.stack));
    auto fake = Load(c.stack);
    std::string address;
    EXPECT_EQ(radio.GetAddress(address), QMB_SUCCESS);
    EXPECT_EQ(address, "(00:11:22:33:44:55)");
    EXPECT_EQ(radio.SetName(longName), QMB_SUCCESS);
    EXPECT_EQ(fake->name.size(), c.sent);
    // Sets the name the fake already holds; setNameCalls counts only the calls that reached the
    // stack.
    EXPECT_EQ(radio.SetName(fake->name), QMB_SUCCESS);
    // Only the Microsoft stack skips a name it already has.
    EXPECT_EQ(fake->setNameCalls, c.stack == baMicrosoft ? 1 : 2);
    fake->setNameWorks = false;
    EXPECT_EQ(radio.SetName("other"), c.failure);
    // A stack marked unusable makes even the address query fail.
    fake->usable = false;
    EXPECT_EQ(radio.GetAddress(address), QMB_INTERNAL_ERROR);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DeviceTest, EnumServicesParsesTheFirstRecordOfEachAttributeList) {
  auto fake = Load(baToshiba);
  // One successful search returns three attribute lists; the middle single-byte list yields no
  // service, so three lists give two entries.
  fake->searches = {{TqmbServiceSearch::ssFound, {kObjectPushRecord, {0x00}, kObjectPushRecord}}};
  TqmbBluetoothServices services;
  // A stale entry that the search must clear: the count below is 2, not 3.
  services.Add();
  ASSERT_EQ(device.EnumServices(&radio, &services, QMB_OBEX_OBJECT_PUSH_UUID), QMB_SUCCESS);
  ASSERT_EQ(services.Count(), 2);
  const TqmbBluetoothService* service = services.Items(0);
  // Each field comes from kObjectPushRecord as its comment lays it out.
  EXPECT_EQ(service->Uuid, QMB_OBEX_OBJECT_PUSH_UUID);
  EXPECT_EQ(service->Channel, 9);
  EXPECT_EQ(service->Name, "OPP");
  EXPECT_EQ(service->Handle, 0x00010005u);
}

TEST_F(DeviceTest, ServiceNotFoundFollowsEachStacksRule) {
  const TqmbServiceSearch notFound{TqmbServiceSearch::ssNotFound, {}};
  const TqmbServiceSearch found{TqmbServiceSearch::ssFound, {kObjectPushRecord}};
  const TqmbServiceSearch failed{TqmbServiceSearch::ssFailed, {}};
  // The fake's searches list supplies the result of each successive search call. Microsoft answers
  // a not-found search by pairing and searching again, so a second call appears only there, and a
  // pairing result of 31 stops it after the first search. BlueSoleil keeps the stale entry and
  // reports QMB_SERVICE_NOT_FOUND; Toshiba and WidComm clear the list and succeed.
  const struct {
    const char* what;
    TqmbBluetoothApi stack;
    std::vector<TqmbServiceSearch> searches;
    std::int32_t pairResult;
    std::int32_t result;
    int servicesAfter;  // the list held one stale entry before
    int searchCalls;
  } cases[] = {
      {"BlueSoleil reports 44", baBlueSoleil, {notFound}, 0, QMB_SERVICE_NOT_FOUND, 1, 1},
      {"Toshiba succeeds empty", baToshiba, {notFound}, 0, QMB_SUCCESS, 0, 1},
      {"WidComm succeeds empty", baWidComm, {notFound}, 0, QMB_SUCCESS, 0, 1},
      {"Microsoft pairs and finds", baMicrosoft, {notFound, found}, 0, QMB_SUCCESS, 1, 2},
      {"Microsoft pairing fails", baMicrosoft, {notFound, found}, 31, QMB_INTERNAL_ERROR, 1, 1},
      {"Microsoft second search fails",
       baMicrosoft,
       {notFound, notFound},
       0,
       QMB_INTERNAL_ERROR,
       1,
       2},
      {"failed search", baBlueSoleil, {failed}, 0, QMB_INTERNAL_ERROR, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto fake = Load(c.stack);
    fake->searches = c.searches;
    fake->pairResult = c.pairResult;
    TqmbBluetoothServices services;
    services.Add();
    EXPECT_EQ(device.EnumServices(&radio, &services, QMB_OBEX_OBJECT_PUSH_UUID), c.result);
    // 1 means the stale entry survived a failure or was replaced by the one record found; 0 means
    // the list was cleared.
    EXPECT_EQ(services.Count(), c.servicesAfter);
    EXPECT_EQ(fake->searchCalls, c.searchCalls);
    UnloadAndRemoveStacks();
  }
}

TEST_F(DeviceTest, PairPassesTheStacksResultAndRefusesAnEmptyPin) {
  auto fake = Load(baBlueSoleil);
  try {
    device.Pair(&radio, "");
    FAIL() << "no exception";
  } catch (const qmbEInvalidArgument& error) {
    EXPECT_STREQ(error.what(), "\"\" is not valid PIN.");
  }
  // The refusal happens before anything reaches the stack.
  EXPECT_TRUE(fake->pairPins.empty());
  // Every stack result, success, the pairing codes and 2 alike, is returned unchanged.
  for (std::int32_t result : {0, 30, 31, 32, 33, 2}) {
    fake->pairResult = result;
    EXPECT_EQ(device.Pair(&radio, "1234"), result);
  }
  EXPECT_EQ(fake->pairPins.back(), "1234");
  EXPECT_EQ(device.Unpair(&radio), QMB_SUCCESS);
  fake->unpairResult = QMB_NOT_IMPLEMENTED;
  // Unpair does not pass results through: a QMB_NOT_IMPLEMENTED from the stack becomes
  // QMB_INTERNAL_ERROR.
  EXPECT_EQ(device.Unpair(&radio), QMB_INTERNAL_ERROR);
}

}  // namespace
}  // namespace olvenar::testing
