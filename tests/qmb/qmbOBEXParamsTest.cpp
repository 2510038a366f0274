/*
 * Tests the OBEX settings of the object push client. It checks the client's defaults, including
 * those of its Bluetooth, IrDA and serial settings, the validation in the setters, assignment from
 * another client and the checks on who may own the settings. The last test holds a connection open
 * through the stack fixture's fake and expects every change to be refused while it lasts.
 * Exception messages are compared as text through a small helper.
 */
#include <gtest/gtest.h>

#include <functional>

#include "StackFixture.h"
#include "core/qmbExceptions.h"
#include "obex/qmbOPPClient.h"

namespace olvenar::testing {

using namespace qmb;

namespace {

template <typename Exception>
std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& error) {
    return error.what();
  }
  return "no exception";
}

TEST(OBEXParams, ObjectPushClientStartsWithItsDefaults) {
  TqmbOPPClient client;
  const TqmbClientBluetoothParams& bluetooth = *client.BluetoothParams();
  EXPECT_FALSE(bluetooth.Authentication());
  EXPECT_EQ(bluetooth.Channel(), 0);
  EXPECT_FALSE(bluetooth.Encryption());
  EXPECT_EQ(bluetooth.Address(), "(00:00:00:00:00:00)");
  EXPECT_EQ(bluetooth.ServiceUuid(), QMB_OBEX_OBJECT_PUSH_UUID);
  EXPECT_EQ(client.ConnectTimeout(), 20000u);
  EXPECT_FALSE(client.IrDAParams()->NineWire());
  EXPECT_EQ(client.IrDAParams()->Service(), "OBEX");
  EXPECT_EQ(client.IrDAParams()->Address(), "(00:00:00:00)");
  const TqmbClientSerialParams& serial = *client.SerialParams();
  EXPECT_EQ(serial.BaudRate(), br115200);
  EXPECT_EQ(serial.BaudRateValue(), 115200u);
  EXPECT_EQ(serial.ByteSize(), bs8);
  EXPECT_EQ(serial.Parity(), paNone);
  EXPECT_EQ(serial.Port(), 1u);
  EXPECT_EQ(serial.StopBits(), sb1);
  EXPECT_EQ(client.Transport(), ctBluetooth);
  const TqmbClientOBEXParams& obex = *client.OBEXParams();
  EXPECT_EQ(obex.PacketSize(), 4096);
  EXPECT_EQ(obex.Target(), "");
  EXPECT_EQ(obex.Who(), "");
  EXPECT_FALSE(obex.TargetAsString());
  EXPECT_FALSE(obex.WhoAsString());
  EXPECT_EQ(obex.Timeout(), 60000u);
}

TEST(OBEXParams, SettersValidateAndKeepTheOldValueOnRefusal) {
  TqmbOPPClient client;
  TqmbClientOBEXParams& params = *client.OBEXParams();
  // A refused setter throws and leaves the stored value as it was, as the reads that follow check.
  EXPECT_EQ(MessageOf<qmbEInvalidArgument>([&] { params.SetPacketSize(0); }),
            "Invalid packet size.");
  EXPECT_EQ(params.PacketSize(), 4096);
  // 999 ms is refused while 1000 is accepted just below.
  EXPECT_EQ(MessageOf<qmbEInvalidArgument>([&] { params.SetTimeout(999); }),
            "Invalid timeout value.");
  EXPECT_EQ(params.Timeout(), 60000u);
  params.SetTimeout(1000);
  EXPECT_EQ(params.Timeout(), 1000u);
}

TEST(OBEXParams, AssigningCopiesThePacketSizeOnly) {
  TqmbOPPClient source;
  TqmbClientOBEXParams& from = *source.OBEXParams();
  // Every field of the source is moved off its default, so the copy shows which ones Assign
  // carries: only PacketSize arrives, and the rest keep the receiving client's defaults.
  from.SetPacketSize(512);
  from.SetTarget("F9EC");
  from.SetTargetAsString(true);
  from.SetWho("AB");
  from.SetWhoAsString(true);
  from.SetTimeout(5000);

  TqmbOPPClient client;
  client.SetOBEXParams(&from);
  const TqmbClientOBEXParams& copy = *client.OBEXParams();
  EXPECT_EQ(copy.PacketSize(), 512);
  EXPECT_EQ(copy.Target(), "");
  EXPECT_FALSE(copy.TargetAsString());
  EXPECT_EQ(copy.Who(), "");
  EXPECT_FALSE(copy.WhoAsString());
  EXPECT_EQ(copy.Timeout(), 60000u);

  EXPECT_EQ(MessageOf<qmbEInvalidArgument>([&] { client.SetOBEXParams(nullptr); }),
            "OBEXParams object is not valid.");
  // Assign throws when handed an object of another type, here the client's buffers object.
  EXPECT_THROW(client.OBEXParams()->Assign(client.Buffers()), qmbEInvalidArgument);
}

TEST(OBEXParams, OnlyAnOBEXClientOwnsThem) {
  TqmbCustomClientConnection plain;
  // The constructor checks its owner: a connection that is not an OBEX client and a null one each
  // throw with a message of their own.
  EXPECT_EQ(MessageOf<qmbEInvalidArgument>([&] { TqmbClientOBEXParams params(&plain); }),
            "Invalid params owner.");
  EXPECT_EQ(MessageOf<qmbEInvalidArgument>([&] { TqmbClientOBEXParams params(nullptr); }),
            "Connection is required.");
}

class OBEXParamsInUseTest : public StackFixture {};

TEST_F(OBEXParamsInUseTest, CannotChangeWhileTheConnectionIsInUse) {
  auto fake = Load(baMicrosoft);
  // rfcommBlocks is set on the fixture's fake before Connect; Connect then returns 0 and the
  // connection counts as in use until Disconnect.
  fake->rfcommBlocks = true;
  TqmbOPPClient client;
  client.BluetoothParams()->SetRadio(&radio);
  client.BluetoothParams()->SetChannel(9);
  ASSERT_EQ(client.Connect(), 0);
  TqmbClientOBEXParams& params = *client.OBEXParams();
  // Every setter, and replacing the whole object even with itself, must throw qmbEConnectionActive
  // while connected.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"packet size", [&] { params.SetPacketSize(100); }},
      {"target", [&] { params.SetTarget("AB"); }},
      {"target as string", [&] { params.SetTargetAsString(true); }},
      {"who", [&] { params.SetWho("AB"); }},
      {"who as string", [&] { params.SetWhoAsString(true); }},
      {"timeout", [&] { params.SetTimeout(2000); }},
      {"whole object", [&] { client.SetOBEXParams(&params); }},
  };
  for (const auto& [what, change] : changes) {
    EXPECT_EQ(MessageOf<qmbEConnectionActive>(change), "Connection is active.") << what;
  }
  // Setting the value it already has does nothing.
  params.SetPacketSize(4096);
  params.SetTimeout(60000);
  // Once disconnected, the change refused above is accepted.
  client.Disconnect();
  params.SetPacketSize(100);
  EXPECT_EQ(params.PacketSize(), 100);
}

}  // namespace
}  // namespace olvenar::testing
