// The machine's adapters in the four radio slots: their order, a fifth adapter, hot-plugging, the
// daemon going and coming, and adapters that are off or cannot be switched on.
#include "BluezFixture.h"
#include "core/qmbErrors.h"

namespace olvenar::testing {

using namespace qmb;
namespace {

// Tests run with a list of slots indexed by stack, so slots[baToshiba] is index 2. In the change
// lists below, a slot shows up as one more than its index: hci1 at index 1 appears as 2. The
// second number is 0 when the slot's adapter is gone and 1 when it is usable.
class BluezSlotsTest : public BluezBackendTest {
 protected:
  // The interface name each slot serves, "" for a free slot.
  std::vector<std::string> Served() {
    // A slot whose InterfaceName has no value shows as "?". No expectation contains that, so such
    // a slot fails every comparison.
    std::vector<std::string> names;
    for (const auto& slot : slots)
      names.push_back(slot->InterfaceName().value_or("?"));
    return names;
  }

  void AddFour() {
    // Plugged in out of order: the slots follow the interface names, not the plugging.
    for (const char* name : {"hci2", "hci0", "hci3", "hci1"})
      mock->AddAdapter(name, std::string("Radio ") + name);
  }
};

// Opening with four adapters raises no change notifications. Every slot acts as the socket-based
// stack, whichever stack index it sits at.
TEST_F(BluezSlotsTest, FourAdaptersTakeTheFourSlotsInInterfaceNameOrder) {
  AddFour();
  OpenAll();
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci1", "hci2", "hci3"}));
  for (const auto& slot : slots) {
    EXPECT_TRUE(slot->IsUsable());
    EXPECT_EQ(slot->ActsAs(), baMicrosoft);
  }
  EXPECT_EQ(slots[baToshiba]->LocalName(), "Radio hci2");
  EXPECT_EQ(slots[baWidComm]->LocalAddress(), Addr("03:04:05:06:07:08"));
  EXPECT_TRUE(slots[baWidComm]->RadiosLeftOut().empty());
  loop.processPending();
  EXPECT_TRUE(changes.empty());
}

TEST_F(BluezSlotsTest, EverySlotBehavesAsTheSocketBasedStack) {
  AddFour();
  OpenAll();
  // Installs each slot under its own stack index. Every stack then reports baMicrosoft as its
  // kind, and the stacks are removed again before the test ends.
  for (int api = 0; api < QMB_STACK_COUNT; ++api)
    qmbInstallStack(static_cast<TqmbBluetoothApi>(api), slots[static_cast<std::size_t>(api)]);
  for (int api = 0; api < QMB_STACK_COUNT; ++api) {
    EXPECT_EQ(qmbStackKind(static_cast<TqmbBluetoothApi>(api)), baMicrosoft);
  }
  qmbRemoveAllStacks();
}

// hci4 sorts after the four others and finds no free slot. Every slot's RadiosLeftOut names it
// with the reason.
TEST_F(BluezSlotsTest, AFifthAdapterIsLeftOutUntilASlotFrees) {
  AddFour();
  mock->AddAdapter("hci4", "Spare");
  OpenAll();
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci1", "hci2", "hci3"}));
  EXPECT_EQ(slots[baBlueSoleil]->RadiosLeftOut(),
            (std::vector<TqmbRadioLeftOut>{{"hci4 \"Spare\"", "all four radio slots are taken"}}));

  // hci1 held index 1, so the changes show slot 2 going and coming back. hci4 takes over index 1
  // instead of moving the others.
  mock->RemoveAdapter("hci1");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 2; }));
  // The freed slot passes to the waiting adapter: gone, then usable again.
  EXPECT_EQ(changes, (std::vector<Change>{{2, 0}, {2, 1}}));
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci4", "hci2", "hci3"}));
  EXPECT_TRUE(slots[baBlueSoleil]->RadiosLeftOut().empty());
}

// The inquiry runs through the BlueSoleil slot, index 0, which is hci0, while hci2 at index 2 is
// unplugged and plugged back.
TEST_F(BluezSlotsTest, UnpluggingAndRepluggingTouchOnlyThatSlotWhileTheOthersDiscover) {
  AddFour();
  OpenAll();
  backend = slots[baBlueSoleil];
  StartInquiry(8);
  loop.runUntilIdle();

  mock->RemoveAdapter("hci2");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 1; }));
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci1", "", "hci3"}));
  EXPECT_FALSE(slots[baToshiba]->IsUsable());

  mock->AddAdapter("hci2", "Back again");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 2; }));
  EXPECT_EQ(changes, (std::vector<Change>{{3, 0}, {3, 1}}));
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci1", "hci2", "hci3"}));

  // The inquiry on hci0 went on undisturbed.
  loop.advance(Milliseconds(8 * 1280));
  ASSERT_TRUE(inquiryDone);
  EXPECT_TRUE(found.has_value());
}

// hci0 and hci5 fill indexes 0 and 1 by name. hci1, though it sorts before hci5, takes the first
// free index, 2, and appears as change {3, 1}.
TEST_F(BluezSlotsTest, APluggedAdapterTakesTheFirstFreeSlot) {
  mock->AddAdapter("hci0", "First");
  mock->AddAdapter("hci5", "Second");
  OpenAll();
  mock->AddAdapter("hci1", "Late");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 1; }));
  EXPECT_EQ(changes, (std::vector<Change>{{3, 1}}));
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci0", "hci5", "hci1", ""}));
}

// Stopping the daemon empties the two occupied slots. After the restart, the adapters are added in
// the order hci1, then hci0, and fill indexes 0 and 1 in that order.
TEST_F(BluezSlotsTest, TheDaemonGoingAndComingEmptiesAndRefillsEverySlot) {
  mock->AddAdapter("hci0", "First");
  mock->AddAdapter("hci1", "Second");
  OpenAll();
  mock->StopDaemon();
  ASSERT_TRUE(Eventually([&] { return changes.size() == 2; }));
  EXPECT_EQ(Served(), (std::vector<std::string>{"", "", "", ""}));

  mock->StartDaemon();
  mock->AddAdapter("hci1", "Second");
  mock->AddAdapter("hci0", "First");
  ASSERT_TRUE(Eventually([&] { return changes.size() == 4; }));
  EXPECT_EQ(changes, (std::vector<Change>{{1, 0}, {2, 0}, {1, 1}, {2, 1}}));
  // After a restart the adapters come back in the order the daemon reports them.
  EXPECT_EQ(Served(), (std::vector<std::string>{"hci1", "hci0", "", ""}));
}

// An adapter that is off still counts as usable. SwitchOn powers it and leaves the reason empty.
TEST_F(BluezSlotsTest, APoweredOffAdapterIsSwitchedOnWhenItIsPutToWork) {
  mock->AddAdapter("hci0", "Radio");
  mock->SetProperty(hci0, kAdapter1, "Powered", "b", 0);
  Open();
  EXPECT_TRUE(backend->IsUsable());
  std::string reason;
  EXPECT_TRUE(backend->SwitchOn(reason));
  EXPECT_TRUE(mock->GetBool(hci0, kAdapter1, "Powered"));
  EXPECT_EQ(reason, "");
}

// The BlueSoleil slot holds hci0 and the Microsoft slot holds hci1. SwitchOn fails only on the
// blocked one, filling in the reason and leaving Powered false.
TEST_F(BluezSlotsTest, ABlockedAdapterSaysWhyItStaysOffAndTheOthersWork) {
  mock->AddAdapter("hci0", "Blocked");
  mock->AddAdapter("hci1", "Working");
  mock->BlockAdapter("hci0");
  OpenAll();
  std::string reason;
  EXPECT_FALSE(slots[baBlueSoleil]->SwitchOn(reason));
  EXPECT_EQ(reason, "blocked by rfkill: unblock it with \"rfkill unblock bluetooth\"");
  EXPECT_FALSE(mock->GetBool(hci0, kAdapter1, "Powered"));
  EXPECT_TRUE(slots[baMicrosoft]->SwitchOn(reason));

  // A discovery cannot switch it on either.
  backend = slots[baBlueSoleil];
  // An inquiry on the blocked adapter still ends, with nothing found.
  StartInquiry(1);
  ASSERT_TRUE(Eventually([&] { return inquiryDone.load(); }));
  EXPECT_EQ(found, std::nullopt);
}

}  // namespace
}  // namespace olvenar::testing
