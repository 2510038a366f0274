/*
 * Drives the BlueZ backend's pairing against a fake daemon that holds one adapter, hci0, and one
 * known phone. Each test scripts how the daemon will run the next pairing with SetPairFlow, calls
 * Pair or Unpair, and checks the result code that the daemon's outcome becomes. Other tests
 * install an authentication handler with SetAuthenticationHandler, which makes the backend the
 * daemon's default agent. They then put agent requests to it directly with AskDefaultAgent and
 * compare both the daemon's replies and the requests the handler recorded.
 */
#include <mutex>
#include <tuple>

#include "BluezFixture.h"
#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

constexpr const char* kPhone = "AA:00:00:00:00:01";

class BluezPairingTest : public BluezBackendTest {
 protected:
  using Asked = std::tuple<TqmbBdAddr, TqmbAuthenticationKind, std::uint32_t>;

  // Every test starts from the same daemon state: the adapter and the phone both exist before
  // Open() runs. When the base fixture has skipped the test, nothing is added.
  void SetUp() override {
    BluezBackendTest::SetUp();
    if (IsSkipped()) return;
    mock->AddAdapter("hci0", "Radio");
    mock->AddDevice("hci0", kPhone, "Phone");
    Open();
  }

  // A handler that records what it was asked and gives the same answer to everything.
  TqmbAuthenticationHandler Answering(TqmbAuthenticationAnswer answer) {
    // The lambda captures this, so a handler made here must not be called after the fixture is
    // gone. askedMutex guards asked between the handler and AskedSoFar.
    return [this, answer](const TqmbAuthenticationRequest& request) {
      std::lock_guard lock(askedMutex);
      asked.emplace_back(request.Address, request.Kind, request.Value);
      return answer;
    };
  }

  // Copies the record under the same lock the handler writes with, so a test compares a stable
  // snapshot.
  std::vector<Asked> AskedSoFar() {
    std::lock_guard lock(askedMutex);
    return asked;
  }

  const TqmbBdAddr phone = Addr(kPhone);
  std::mutex askedMutex;
  std::vector<Asked> asked;
};

// The first Pair leaves the daemon's Paired property true. A second Pair for the same address is
// then refused with QMB_ALREADY_PAIRED rather than pairing again.
TEST_F(BluezPairingTest, PairSucceedsAndThenFindsTheDeviceAlreadyPaired) {
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_SUCCESS);
  EXPECT_TRUE(mock->GetBool(FakeBluezDaemon::DevicePath("hci0", kPhone), kDevice1, "Paired"));
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_ALREADY_PAIRED);
}

struct PairFailureCase {
  // The daemon's error name and its message, separated by one space. The message alone can decide
  // the result: "org.bluez.Error.Failed Access denied" maps to QMB_ACCESS_DENIED, while
  // "org.bluez.Error.Failed Page timeout" maps to QMB_INTERNAL_ERROR.
  const char* error;  // name, then the message
  std::int32_t result;
};

// Used by GoogleTest to name each parameter in its output, here by the daemon error it stands for.
void PrintTo(const PairFailureCase& failure, std::ostream* out) {
  *out << failure.error;
}

class BluezPairFailureTest : public BluezPairingTest,
                             public ::testing::WithParamInterface<PairFailureCase> {};

TEST_P(BluezPairFailureTest, DaemonErrorsBecomePairingResults) {
  // The scripted flow makes the daemon answer the next Pair with this error instead of pairing.
  mock->SetPairFlow("hci0", kPhone, "Fail", GetParam().error);
  EXPECT_EQ(backend->Pair(phone, "1234"), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, BluezPairFailureTest,
    ::testing::Values(
        PairFailureCase{"org.bluez.Error.AuthenticationFailed Failed", QMB_AUTHENTICATION_FAILED},
        PairFailureCase{"org.bluez.Error.AuthenticationRejected Rejected",
                        QMB_AUTHENTICATION_FAILED},
        PairFailureCase{"org.bluez.Error.AuthenticationCanceled Canceled", QMB_CANCELLED_BY_USER},
        PairFailureCase{"org.bluez.Error.NotAuthorized Not authorized", QMB_ACCESS_DENIED},
        PairFailureCase{"org.bluez.Error.Failed Access denied", QMB_ACCESS_DENIED},
        PairFailureCase{"org.bluez.Error.Failed Page timeout", QMB_INTERNAL_ERROR},
        PairFailureCase{"org.bluez.Error.ConnectionAttemptFailed Page Timeout", QMB_INTERNAL_ERROR},
        PairFailureCase{"org.bluez.Error.AuthenticationTimeout Timeout", QMB_INTERNAL_ERROR}));

struct PinCase {
  // The remote side succeeds only if the PIN the daemon passes on equals expected. For example,
  // "1234" against "0000" gives QMB_AUTHENTICATION_FAILED.
  const char* pin;       // given to Pair
  const char* expected;  // what the remote side takes
  std::int32_t result;
};

void PrintTo(const PinCase& pin, std::ostream* out) {
  *out << '"' << pin.pin << "\" for \"" << pin.expected << '"';
}

class BluezPinTest : public BluezPairingTest, public ::testing::WithParamInterface<PinCase> {};

TEST_P(BluezPinTest, PairAnswersThePinRequestWithItsPin) {
  mock->SetPairFlow("hci0", kPhone, "RequestPinCode", GetParam().expected);
  EXPECT_EQ(backend->Pair(phone, GetParam().pin), GetParam().result);
}

// A 20-digit PIN is cut to its first 16 digits. Nine "Ä" characters take two bytes each in UTF-8,
// 18 bytes in all, so only 8 whole characters fit in 16 bytes and none is split.
INSTANTIATE_TEST_SUITE_P(
    Pins, BluezPinTest,
    ::testing::Values(PinCase{"1234", "1234", QMB_SUCCESS},
                      PinCase{"1234", "0000", QMB_AUTHENTICATION_FAILED},
                      // The daemon takes at most 16 bytes, cut between characters.
                      PinCase{"12345678901234567890", "1234567890123456", QMB_SUCCESS},
                      PinCase{"ÄÄÄÄÄÄÄÄÄ", "ÄÄÄÄÄÄÄÄ", QMB_SUCCESS}));

// With no handler installed, a numeric comparison raised during Pair is accepted, so the pairing
// succeeds.
TEST_F(BluezPairingTest, PairWithoutAHandlerAcceptsTheComparison) {
  mock->SetPairFlow("hci0", kPhone, "RequestConfirmation", "123456");
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_SUCCESS);
}

// The one scripted flow serves both Pair calls because the first one fails. Each call asks the
// handler once with the passkey 123456 as a numeric comparison, which gives the two identical
// records below.
TEST_F(BluezPairingTest, PairTakesTheComparisonToTheHandler) {
  ASSERT_TRUE(backend->SetAuthenticationHandler(Answering({"", false, 0})));
  mock->SetPairFlow("hci0", kPhone, "RequestConfirmation", "123456");
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_AUTHENTICATION_FAILED);

  ASSERT_TRUE(backend->SetAuthenticationHandler(Answering({"", true, 0})));
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_SUCCESS);
  EXPECT_EQ(AskedSoFar(),
            (std::vector<BluezPairingTest::Asked>{{phone, akNumericComparison, 123456},
                                                  {phone, akNumericComparison, 123456}}));
}

// Before any handler is installed, the daemon finds no default agent. Installing one registers the
// backend in that role.
TEST_F(BluezPairingTest, HandlerMakesTheAgentTheDefaultOneAndAnswersEveryRequest) {
  EXPECT_EQ(mock->AskDefaultAgent("RequestPinCode", "hci0", kPhone, ""), "error:no default agent");
  ASSERT_TRUE(backend->SetAuthenticationHandler(Answering({"4321", true, 654321})));
  // A PIN request is answered with the answer's text, a passkey request with its number as digits.
  // Confirmation, authorization and passkey display get an empty reply. The handler sees
  // authorization as a numeric comparison with value 0, and sees the displayed passkey as a
  // notification carrying 777777.
  EXPECT_EQ(mock->AskDefaultAgent("RequestPinCode", "hci0", kPhone, ""), "4321");
  EXPECT_EQ(mock->AskDefaultAgent("RequestPasskey", "hci0", kPhone, ""), "654321");
  EXPECT_EQ(mock->AskDefaultAgent("RequestConfirmation", "hci0", kPhone, "123456"), "");
  EXPECT_EQ(mock->AskDefaultAgent("RequestAuthorization", "hci0", kPhone, ""), "");
  EXPECT_EQ(mock->AskDefaultAgent("DisplayPasskey", "hci0", kPhone, "777777"), "");
  EXPECT_EQ(AskedSoFar(),
            (std::vector<BluezPairingTest::Asked>{{phone, akPinRequest, 0},
                                                  {phone, akPasskeyEntry, 0},
                                                  {phone, akNumericComparison, 123456},
                                                  {phone, akNumericComparison, 0},
                                                  {phone, akPasskeyNotification, 777777}}));
}

// A refusal turns each request that can be refused into org.bluez.Error.Rejected. Displaying a
// passkey still gets the empty reply even though the handler says false.
TEST_F(BluezPairingTest, HandlerRefusalsReachTheDaemonAsRejections) {
  ASSERT_TRUE(backend->SetAuthenticationHandler(Answering({"", false, 0})));
  const std::string rejected = "error:org.bluez.Error.Rejected";
  EXPECT_EQ(mock->AskDefaultAgent("RequestPinCode", "hci0", kPhone, ""), rejected);
  EXPECT_EQ(mock->AskDefaultAgent("RequestPasskey", "hci0", kPhone, ""), rejected);
  EXPECT_EQ(mock->AskDefaultAgent("RequestConfirmation", "hci0", kPhone, "123456"), rejected);
  EXPECT_EQ(mock->AskDefaultAgent("DisplayPasskey", "hci0", kPhone, "777777"), "");
}

// An empty handler gives up the default-agent role. Pair still answers the daemon's PIN request
// with its own PIN, and the first handler is never consulted.
TEST_F(BluezPairingTest, RemovingTheHandlerGivesUpTheDefaultRoleButPairStillWorks) {
  ASSERT_TRUE(backend->SetAuthenticationHandler(Answering({"4321", true, 0})));
  ASSERT_TRUE(backend->SetAuthenticationHandler({}));
  EXPECT_EQ(mock->AskDefaultAgent("RequestPinCode", "hci0", kPhone, ""), "error:no default agent");
  mock->SetPairFlow("hci0", kPhone, "RequestPinCode", "1234");
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_SUCCESS);
  EXPECT_TRUE(AskedSoFar().empty());
}

TEST_F(BluezPairingTest, UnpairMakesTheDaemonForgetTheDevice) {
  // The daemon forgets the device, so its name eventually stops resolving. After that, both Unpair
  // and Pair on the same address fail with QMB_INTERNAL_ERROR.
  EXPECT_EQ(backend->Unpair(phone), QMB_SUCCESS);
  EXPECT_TRUE(Eventually([&] { return !backend->RemoteName(phone).has_value(); }));
  EXPECT_EQ(backend->Unpair(phone), QMB_INTERNAL_ERROR);
  EXPECT_EQ(backend->Pair(phone, "1234"), QMB_INTERNAL_ERROR);
}

}  // namespace
}  // namespace olvenar::testing
