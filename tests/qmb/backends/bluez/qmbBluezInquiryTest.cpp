/*
 * Checks the back-end's inquiry and its device queries on the mocked daemon. StartInquiry runs the
 * inquiry on a worker, which waits out its length in virtual time while the mock adds devices and
 * changes signal strength. The result lists the addresses of this adapter's devices seen during
 * the run, and the Discovering property shows that discovery started and stopped. A stop request,
 * the adapter going or a failing StartDiscovery each end the inquiry with nullopt.
 */
#include "BluezFixture.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

// An inquiry length of 8 lasts 8 units of 1280 ms, which is 10240 ms.
constexpr Milliseconds kEightUnits{8 * 1280};

TEST_F(BluezBackendTest, InquiryListsTheDevicesThisAdapterSawWhileItRan) {
  mock->AddAdapter("hci0", "Radio");
  mock->AddAdapter("hci1", "Other radio");
  mock->AddDevice("hci0", "AA:00:00:00:00:01", "Seen again");
  mock->AddDevice("hci0", "AA:00:00:00:00:05", "Not seen");
  Open();

  StartInquiry(8);
  loop.runUntilIdle();  // the worker now waits out the inquiry length
  ASSERT_TRUE(mock->GetBool(hci0, kAdapter1, "Discovering"));
  mock->AddDevice("hci0", "AA:00:00:00:00:03", "New");
  mock->AddDevice("hci1", "BB:00:00:00:00:04", "Found by the other radio");
  mock->SetProperty(FakeBluezDaemon::DevicePath("hci0", "AA:00:00:00:00:01"), kDevice1, "RSSI", "n",
                    std::int16_t{-40});
  mock->AddDevice("hci0", "AA:00:00:00:00:02", "Newer");
  mock->SetProperty(FakeBluezDaemon::DevicePath("hci0", "AA:00:00:00:00:03"), kDevice1, "RSSI", "n",
                    std::int16_t{-50});

  // One millisecond short of the length, the worker is still waiting. The last millisecond ends
  // it.
  loop.advance(kEightUnits - Milliseconds(1));
  EXPECT_FALSE(inquiryDone);
  loop.advance(Milliseconds(1));
  ASSERT_TRUE(inquiryDone);
  // Devices are listed in the order first seen during the run: 03 added, 01 updated with RSSI,
  // then 02 added. The later RSSI change on 03 does not move it. 05 was never seen, and hci1's
  // device belongs to the other adapter.
  EXPECT_EQ(found, (std::vector<TqmbBdAddr>{Addr("AA:00:00:00:00:03"), Addr("AA:00:00:00:00:01"),
                                            Addr("AA:00:00:00:00:02")}));
  EXPECT_FALSE(mock->GetBool(hci0, kAdapter1, "Discovering"));
}

TEST_F(BluezBackendTest, StoppedInquiryEndsAtOnceWithoutAResult) {
  mock->AddAdapter("hci0", "Radio");
  Open();
  std::stop_source stopper = StartInquiry(8);
  loop.runUntilIdle();
  // The stop request makes the waiting worker finish on the next idle run, with no result and
  // discovery stopped.
  stopper.request_stop();
  loop.runUntilIdle();
  ASSERT_TRUE(inquiryDone);
  EXPECT_EQ(found, std::nullopt);
  EXPECT_FALSE(mock->GetBool(hci0, kAdapter1, "Discovering"));
}

TEST_F(BluezBackendTest, InquiryFailsWhenItsAdapterGoes) {
  mock->AddAdapter("hci0", "Radio");
  Open();
  StartInquiry(8);
  loop.runUntilIdle();
  // The removal arrives on the back-end's thread, so the test waits in real time for the worker.
  mock->RemoveAdapter("hci0");
  ASSERT_TRUE(Eventually([&] { return inquiryDone.load(); }));
  EXPECT_EQ(found, std::nullopt);
}

TEST_F(BluezBackendTest, InquiryWhoseDiscoveryCannotStartFails) {
  mock->AddAdapter("hci0", "Radio");
  // The mock answers StartDiscovery with an error, so the inquiry ends without waiting out its
  // length.
  mock->FailMethod(hci0, kAdapter1, "StartDiscovery", "org.bluez.Error.NotReady");
  Open();
  StartInquiry(8);
  loop.runUntilIdle();
  ASSERT_TRUE(inquiryDone);
  EXPECT_EQ(found, std::nullopt);
}

TEST_F(BluezBackendTest, KnownOnlyListsTheAdaptersDevicesWithoutDiscovering) {
  mock->AddAdapter("hci0", "Radio");
  mock->AddAdapter("hci1", "Other radio");
  mock->AddDevice("hci0", "AA:00:00:00:00:02", "Second");
  mock->AddDevice("hci1", "BB:00:00:00:00:03", "Elsewhere");
  mock->AddDevice("hci0", "AA:00:00:00:00:01", "First");
  Open();
  // The known-only inquiry gives this adapter's devices, 01 before 02 although 02 was added first,
  // and does not start discovery.
  EXPECT_EQ(backend->Inquiry(8, true, {}),
            (std::vector<TqmbBdAddr>{Addr("AA:00:00:00:00:01"), Addr("AA:00:00:00:00:02")}));
  EXPECT_FALSE(mock->GetBool(hci0, kAdapter1, "Discovering"));
}

TEST_F(BluezBackendTest, RemoteNameAndClassComeFromTheDevicesTheDaemonKnows) {
  const TqmbBdAddr phone = Addr("AA:00:00:00:00:01");
  const TqmbBdAddr nameless = Addr("AA:00:00:00:00:02");
  const TqmbBdAddr later = Addr("AA:00:00:00:00:03");
  mock->AddAdapter("hci0", "Radio");
  mock->AddDevice("hci0", "AA:00:00:00:00:01", "Nokia 6230i");
  mock->AddNamelessDevice("hci0", "AA:00:00:00:00:02");
  Open();

  // The phone, with no Class set by the test, gives class 0. The nameless device gives nullopt for
  // both queries, and a device not yet added gives nullopt for its name.
  EXPECT_EQ(backend->RemoteName(phone), "Nokia 6230i");
  EXPECT_EQ(backend->RemoteClass(phone), 0u);
  EXPECT_EQ(backend->RemoteName(nameless), std::nullopt);
  EXPECT_EQ(backend->RemoteClass(nameless), std::nullopt);
  EXPECT_EQ(backend->RemoteName(later), std::nullopt);

  mock->SetProperty(FakeBluezDaemon::DevicePath("hci0", "AA:00:00:00:00:01"), kDevice1, "Class",
                    "u", std::uint32_t{0x5A020C});
  mock->AddDevice("hci0", "AA:00:00:00:00:03", "Found later");
  // The class change and the new device reach the back-end through the daemon's signals, so these
  // checks wait.
  EXPECT_TRUE(Eventually([&] { return backend->RemoteClass(phone) == 0x5A020Cu; }));
  EXPECT_TRUE(Eventually([&] { return backend->RemoteName(later) == "Found later"; }));
}

}  // namespace
}  // namespace olvenar::testing
