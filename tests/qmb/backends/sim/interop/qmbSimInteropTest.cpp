// The library's Object Push client against obex_test, through a simulated phone that forwards
// its link to it.
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "ObexTestServerFixture.h"
#include "SimAirFixture.h"
#include "SimWireFixture.h"
#include "obex/qmbOPPClient.h"
#include "stack/qmbAPI.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

using namespace std::chrono_literals;

Bytes randomBytes(std::size_t count) {
  std::mt19937 random(static_cast<unsigned>(count));
  Bytes bytes(count);
  for (auto& byte : bytes)
    byte = static_cast<std::uint8_t>(random());
  return bytes;
}

using SimInterop = SimAirFixture;

TEST_F(SimInterop, ObjectsPushedThroughAForwardingPhoneArriveWholeAtObexTest) {
  if (ObexTestProgram().empty()) GTEST_SKIP() << "obex_test is not installed (openobex-apps)";
  // The test runs with a loopback of its own (own-loopback.sh): nothing else holds port 650.
  ASSERT_FALSE(TcpPortInState(kObexTestPort, {kTcpListen, kTcpTimeWait}))
      << "TCP port 650 is taken: run the test through own-loopback.sh";
  TemporaryFolder folder;
  const auto received = folder.Path() / "received";
  std::filesystem::create_directory(received);
  ObexTestServer server(received);
  ASSERT_TRUE(server.Listening()) << "obex_test did not start serving on port 650";

  Install(R"js({"radios": [{"stack": "Microsoft", "address": "(00:11:22:33:44:55)"}],
    "phones": [{"address": "(00:1A:2B:3C:4D:5E)",
                "services": [{"uuid": "0x1105", "channel": 9}],
                "push": {"mode": "forward", "forward": "127.0.0.1:650"}}]})js",
          folder.Path());
  TqmbAPI api;
  ASSERT_EQ(api.Load(), 0);

  const std::vector<std::pair<std::string, Bytes>> objects = {
      {"one.bin", randomBytes(1)},
      {"ten-kilobytes.bin", randomBytes(10 * 1024)},
      {"one-megabyte.bin", randomBytes(1024 * 1024)}};
  // Read by the client while a put runs, so it outlives the client.
  std::istringstream stream;
  TqmbOPPClient client;
  TqmbBluetoothRadio radio;
  radio.Api = baMicrosoft;
  client.BluetoothParams()->SetRadio(&radio);
  client.BluetoothParams()->SetAddress("(00:1A:2B:3C:4D:5E)");

  std::vector<std::int32_t> results;
  std::size_t next = 0;
  bool disconnected = false;
  const auto putNext = [&] {
    const auto& [name, content] = objects[next++];
    stream.str(std::string(content.begin(), content.end()));
    if (const std::int32_t refused = client.Put(name, &stream, "")) results.push_back(refused);
  };
  client.OnConnect = [&](TObject*, std::int32_t error) {
    results.push_back(error);
    if (error == 0) client.OBEXConnect();
  };
  client.OnOBEXConnect = [&](TObject*, std::int32_t error) {
    results.push_back(error);
    if (error == 0) putNext();
  };
  // Closing the link without an OBEX DISCONNECT leaves obex_test the passive side of the close,
  // so port 650 is free again at once for the next run.
  client.OnOBEXPutComplete = [&](TObject*, std::int32_t error) {
    results.push_back(error);
    if (error == 0 && next < objects.size()) return putNext();
    client.Disconnect();
  };
  client.OnDisconnect = [&](TObject*) { disconnected = true; };

  ASSERT_EQ(client.Connect(), 0);
  ASSERT_TRUE(loop.runUntil([&] { return disconnected; }, 120s));
  // The phone lets go of its link to obex_test before obex_test ends.
  air->Uninstall();
  // Connect, OBEX connect, three puts.
  EXPECT_EQ(results, std::vector<std::int32_t>(5, 0));
  for (const auto& [name, content] : objects) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadFileBytes(received / name), content);
  }
}

}  // namespace
}  // namespace olvenar::testing
