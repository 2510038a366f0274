/*
 * Tests TqmbAuthenticator, which registers a handler with the stack of its radio and turns that
 * stack's authentication requests into OnPINRequest and OnAuthenticationRequest events on the
 * owner thread. StackFixture provides fake stacks whose RequestAuthentication returns a future.
 * Ask pumps the owner's event loop until that future is ready, and Make builds an authenticator
 * whose PIN handler logs each request and answers with a fixed PIN. The tests cover Open results,
 * one authenticator per stack, the copied radio, PIN length limits, simple pairing answers, the
 * PIN sink shared by two stacks, closing on unload, on stack loss and on destruction, and the
 * library's own pairing path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "StackFixture.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "core/qmbFuncs.h"
#include "stack/qmbAuthenticator.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

constexpr const char* kPhone = "(00:1A:2B:3C:4D:5E)";
// A wall-clock cap on Ask, so a request that is never answered fails the test instead of waiting
// forever.
constexpr Milliseconds kRealLimit{5000};

class AuthenticatorTest : public StackFixture {
 protected:
  // Runs the owner thread until the stack's thread has its answer, which a refusal gives without
  // posting anything to the loop.
  TqmbAuthenticationAnswer Ask(FakeStack& stack, TqmbAuthenticationKind kind,
                               std::uint32_t value = 0) {
    auto answer = stack.RequestAuthentication(
        TqmbAuthenticationRequest{qmbStringToAddress(kPhone), kind, value});
    const auto ready = [&] {
      return answer.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    };
    const auto limit = Clock::now() + kRealLimit;
    // Runs the loop in slices of at most 10 ms, each stopping early once the answer is ready,
    // until it is ready or the limit passes.
    while (!ready() && Clock::now() < limit)
      loop.runUntil(ready, Milliseconds(10));
    EXPECT_TRUE(ready());
    return answer.get();
  }

  // An authenticator for a stack whose PIN handler answers with pin.
  std::unique_ptr<TqmbAuthenticator> Make(TqmbBluetoothApi stack, const std::string& pin) {
    auto authenticator = std::make_unique<TqmbAuthenticator>();
    // SetRadio keeps its own copy, so this local may end with the function.
    TqmbBluetoothRadio own;
    own.Api = stack;
    authenticator->SetRadio(&own);
    authenticator->OnPINRequest = [this, pin, stack](TObject*, TqmbBluetoothDevice* device,
                                                     std::string& answer) {
      requests.push_back(std::string(qmbStackName(stack)) + " " + device->Address());
      // Set if any handler call runs on a thread other than the one that built the fixture; the
      // PIN tests expect it to stay false.
      offThread |= std::this_thread::get_id() != owner;
      // The handler receives an empty answer to fill in.
      EXPECT_TRUE(answer.empty());
      answer = pin;
    };
    return authenticator;
  }

  // Stack name and device address of each PIN event, in order.
  std::vector<std::string> requests;
  bool offThread = false;
  std::thread::id owner = std::this_thread::get_id();
};

TEST_F(AuthenticatorTest, OpenResultsAndOneAuthenticatorPerStack) {
  Install(baBlueSoleil);
  Load(baMicrosoft);
  TqmbAuthenticator first;
  EXPECT_EQ(first.Open(), QMB_INVALID_ARGUMENT);  // no radio
  first.SetRadio(&radio);
  EXPECT_EQ(first.Open(), QMB_SUCCESS);
  EXPECT_TRUE(first.Active());
  // A second Open of the same authenticator and an Open of another authenticator on the same stack
  // both give QMB_AUTHENTICATOR_ACTIVE, while an authenticator on another stack opens.
  EXPECT_EQ(first.Open(), QMB_AUTHENTICATOR_ACTIVE);

  TqmbAuthenticator second;
  second.SetRadio(&radio);
  EXPECT_EQ(second.Open(), QMB_AUTHENTICATOR_ACTIVE);
  EXPECT_FALSE(second.Active());
  TqmbBluetoothRadio blueSoleil;
  blueSoleil.Api = baBlueSoleil;
  TqmbAuthenticator third;
  third.SetRadio(&blueSoleil);
  EXPECT_EQ(third.Open(), QMB_SUCCESS);  // another stack

  first.Close();
  // Close can be repeated, and once first is closed the stack is free for second.
  first.Close();
  EXPECT_FALSE(first.Active());
  EXPECT_EQ(second.Open(), QMB_SUCCESS);

  TqmbBluetoothRadio noStack;
  noStack.Api = static_cast<TqmbBluetoothApi>(7);
  TqmbAuthenticator fourth;
  fourth.SetRadio(&noStack);
  // A stack value with no back-end installed gives QMB_STACK_NOT_AVAILABLE.
  EXPECT_EQ(fourth.Open(), QMB_STACK_NOT_AVAILABLE);
}

TEST_F(AuthenticatorTest, AStackThatRefusesTheHandlerGives201ExceptToshiba) {
  const struct {
    TqmbBluetoothApi stack;
    std::int32_t result;
  } cases[] = {{baBlueSoleil, 201}, {baMicrosoft, 201}, {baToshiba, 0}, {baWidComm, 201}};
  for (const auto& c : cases) {
    SCOPED_TRACE(qmbStackName(c.stack));
    auto fake = Load(c.stack);
    fake->takesAuthenticationHandler = false;
    TqmbAuthenticator authenticator;
    authenticator.SetRadio(&radio);
    EXPECT_EQ(authenticator.Open(), c.result);
    EXPECT_EQ(authenticator.Active(), c.result == 0);
    authenticator.Close();
    // Each case unloads and removes its stacks, so the next case starts with only its own.
    UnloadAndRemoveStacks();
  }
  // A stack with no back-end at all refuses too.
  radio.Api = baWidComm;
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  EXPECT_EQ(authenticator.Open(), QMB_AUTHENTICATOR_UNABLE_REGISTER);
}

TEST_F(AuthenticatorTest, TheRadioIsAnOwnCopyFixedWhileOpen) {
  Load(baMicrosoft);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_NE(authenticator.Radio(), nullptr);
  // Radio() points to the authenticator's copy, not to the radio passed in.
  EXPECT_NE(authenticator.Radio(), &radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  // While open, passing its own copy back is accepted, but any other radio, or nullptr, throws
  // qmbEAuthenticatorActive.
  EXPECT_NO_THROW(authenticator.SetRadio(authenticator.Radio()));
  try {
    authenticator.SetRadio(&radio);
    FAIL() << "no exception";
  } catch (const qmbEAuthenticatorActive& error) {
    EXPECT_STREQ(error.what(), "Authenticator is active.");
  }
  try {
    authenticator.SetRadio(nullptr);
    FAIL() << "no exception";
  } catch (const qmbEAuthenticatorActive&) {
  }
  authenticator.Close();
  // Once the authenticator is closed, its radio may be cleared.
  authenticator.SetRadio(nullptr);
  EXPECT_EQ(authenticator.Radio(), nullptr);
}

TEST_F(AuthenticatorTest, PinRequestsOfTheStackBecomeEventsOnTheOwnerThread) {
  // PINs are cut to 16 bytes: twenty digits keep the first 16, and fifteen digits plus the
  // two-byte character would need 17, so the character is dropped whole. An empty PIN is a refusal
  // and reaches the stack as empty.
  const struct {
    const char* what;
    std::string pin;
    std::string answered;
  } cases[] = {
      {"refusal", "", ""},
      {"short", "0000", "0000"},
      {"twenty characters", "12345678901234567890", "1234567890123456"},
      // Fifteen bytes and a two-byte character: the character does not fit whole.
      {"no split character", "123456789012345\xC3\xA9", "123456789012345"},
  };
  auto fake = Load(baMicrosoft);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    requests.clear();
    // Declared inside the loop, so each pass's authenticator is destroyed at the end of the pass,
    // which closes it and lets the next one open on the same stack.
    auto authenticator = Make(baMicrosoft, c.pin);
    ASSERT_EQ(authenticator->Open(), QMB_SUCCESS);
    EXPECT_EQ(Ask(*fake, akPinRequest).Pin, c.answered);
    EXPECT_EQ(requests, std::vector<std::string>{std::string("Microsoft ") + kPhone});
  }
  // Every PIN event ran on the thread that created the fixture.
  EXPECT_FALSE(offThread);
  // With no authenticator open the request is refused without an event.
  requests.clear();
  EXPECT_EQ(Ask(*fake, akPinRequest).Pin, "");
  EXPECT_TRUE(requests.empty());
}

TEST_F(AuthenticatorTest, SimplePairingAsksTheHandlerAndConfirmsOnlyWhenToldTo) {
  auto fake = Load(baMicrosoft);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  // Each request kind reaches the handler as its matching method, with answer 0 and confirm false.
  // The stack receives the handler's passkey only when the handler confirms, and 0 otherwise.
  const struct {
    TqmbAuthenticationKind kind;
    TqmbAuthenticationMethod method;
    bool confirm;
  } cases[] = {
      {akNumericComparison, amNumericComparison, true},
      {akNumericComparison, amNumericComparison, false},
      {akPasskeyNotification, amPasskeyNotification, true},
      {akPasskeyEntry, amPasskey, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Counts handler calls so that each request can be checked to give exactly one event.
    int events = 0;
    authenticator.OnAuthenticationRequest =
        [&](TObject* sender, TqmbBluetoothDevice* device, TqmbAuthenticationMethod method,
            std::uint32_t value, std::uint32_t& answer, bool& confirm) {
          ++events;
          EXPECT_EQ(sender, &authenticator);
          EXPECT_EQ(device->Address(), kPhone);
          EXPECT_EQ(method, c.method);
          EXPECT_EQ(value, 123456u);
          EXPECT_EQ(answer, 0u);
          EXPECT_FALSE(confirm);
          answer = 654321;
          confirm = c.confirm;
        };
    const TqmbAuthenticationAnswer answer = Ask(*fake, c.kind, 123456);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(answer.Confirm, c.confirm);
    EXPECT_EQ(answer.Passkey, c.confirm ? 654321u : 0u);
  }
}

TEST_F(AuthenticatorTest, BlueSoleilAndMicrosoftShareTheLastOpenedPinSink) {
  auto blueSoleil = Install(baBlueSoleil);
  auto microsoft = Load(baMicrosoft);
  auto toshiba = Install(baToshiba);
  auto viaBlueSoleil = Make(baBlueSoleil, "1111");
  auto viaMicrosoft = Make(baMicrosoft, "2222");
  ASSERT_EQ(viaBlueSoleil->Open(), QMB_SUCCESS);
  ASSERT_EQ(viaMicrosoft->Open(), QMB_SUCCESS);
  // Whichever of the BlueSoleil and Microsoft authenticators was opened last answers PIN requests
  // from both stacks, so both answers are 2222 and both requests are logged under Microsoft.
  EXPECT_EQ(Ask(*blueSoleil, akPinRequest).Pin, "2222");
  EXPECT_EQ(Ask(*microsoft, akPinRequest).Pin, "2222");
  // Closing either leaves both without a sink, though the other is still open.
  viaMicrosoft->Close();
  EXPECT_EQ(Ask(*blueSoleil, akPinRequest).Pin, "");
  ASSERT_TRUE(viaBlueSoleil->Active());
  viaBlueSoleil->Close();
  // Reopening the BlueSoleil authenticator restores the shared sink with its own PIN.
  ASSERT_EQ(viaBlueSoleil->Open(), QMB_SUCCESS);
  EXPECT_EQ(Ask(*blueSoleil, akPinRequest).Pin, "1111");
  EXPECT_EQ(requests, (std::vector<std::string>{std::string("Microsoft ") + kPhone,
                                                std::string("Microsoft ") + kPhone,
                                                std::string("BlueSoleil ") + kPhone}));
}

TEST_F(AuthenticatorTest, LoaderBroadcastsClose) {
  auto fake = Load(baMicrosoft);
  TqmbAuthenticator authenticator;
  authenticator.SetRadio(&radio);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  EXPECT_TRUE(fake->HasAuthenticationHandler());
  // Unload closes the open authenticator and removes its handler from the stack.
  api->Unload();
  EXPECT_FALSE(authenticator.Active());
  EXPECT_FALSE(fake->HasAuthenticationHandler());

  auto other = Install(baToshiba);  // keeps the Bluetooth transport when Microsoft goes
  fake = Load(baMicrosoft);
  ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  other->Announce(false);
  loop.runUntilIdle();
  EXPECT_TRUE(authenticator.Active());  // another stack changed
  // Losing its own stack closes the authenticator.
  fake->Announce(false);
  loop.runUntilIdle();
  EXPECT_FALSE(authenticator.Active());
}

TEST_F(AuthenticatorTest, DestructionCloses) {
  auto fake = Load(baMicrosoft);
  {
    TqmbAuthenticator authenticator;
    authenticator.SetRadio(&radio);
    ASSERT_EQ(authenticator.Open(), QMB_SUCCESS);
  }
  // Leaving the scope destroyed the authenticator, which removed its handler and freed the stack
  // for the next one.
  EXPECT_FALSE(fake->HasAuthenticationHandler());
  TqmbAuthenticator next;
  next.SetRadio(&radio);
  EXPECT_EQ(next.Open(), QMB_SUCCESS);
}

TEST_F(AuthenticatorTest, TheLibrarysOwnPairingAsksTheOpenAuthenticatorOfItsStack) {
  auto fake = Load(baMicrosoft);
  std::string pin = "unchanged";
  // With no authenticator open on the stack, the call returns false and leaves pin untouched; the
  // same happens for a stack with no open authenticator.
  EXPECT_FALSE(qmbAuthenticatorPin(baMicrosoft, kPhone, pin));
  EXPECT_EQ(pin, "unchanged");
  auto authenticator = Make(baMicrosoft, "8642");
  ASSERT_EQ(authenticator->Open(), QMB_SUCCESS);
  EXPECT_FALSE(qmbAuthenticatorPin(baToshiba, kPhone, pin));
  // On the owner thread the event fires at once.
  EXPECT_TRUE(qmbAuthenticatorPin(baMicrosoft, kPhone, pin));
  EXPECT_EQ(pin, "8642");

  // The Microsoft stack's service search pairs with it before it searches again.
  fake->searches = {TqmbServiceSearch{TqmbServiceSearch::ssNotFound, {}},
                    TqmbServiceSearch{TqmbServiceSearch::ssFound, {}}};
  TqmbBluetoothDevice device;
  device.SetAddress(kPhone);
  TqmbBluetoothServices services;
  EXPECT_EQ(device.EnumServices(&radio, &services, QMB_OBEX_OBJECT_PUSH_UUID), QMB_SUCCESS);
  // The first search finds nothing, the stack then pairs using the authenticator's PIN, and the
  // second search succeeds. This second PIN event brings the request count to two.
  EXPECT_EQ(fake->pairPins, std::vector<std::string>{"8642"});
  EXPECT_EQ(requests.size(), 2u);
}

}  // namespace
}  // namespace olvenar::testing
