// Client connections: the byte pipe under the OBEX client, over Bluetooth RFCOMM or a serial line.
// A Bluetooth link is opened on a worker per connection, since pairing, the service search and the
// stack's connect block; once open, the thread that called Connect watches the link and reads and
// writes it itself. Events, received bytes and results reach the owner only on that thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "connections/qmbConnectionParams.h"
#include "core/qmbMessages.h"
#include "core/qmbObject.h"
#include "core/qmbSink.h"

namespace qmb {

class TqmbLinkWorker;

class TqmbCustomConnection : public TObject {
 public:
  TqmbCustomConnection();
  ~TqmbCustomConnection() override;
  TqmbCustomConnection(const TqmbCustomConnection&) = delete;
  TqmbCustomConnection& operator=(const TqmbCustomConnection&) = delete;

  // Bytes a subclass did not consume.
  std::function<void(TObject* Sender, const std::uint8_t* Data, int Size)> OnData;

  TqmbBuffers* Buffers() { return &buffers_; }
  // Copies into the owned object; raises while the connection is in use or for nil.
  void SetBuffers(const TqmbBuffers* value);

 protected:
  friend class TqmbCustomConnectionParams;

  virtual bool IsIdle() const = 0;
  virtual int TransportNumber() const = 0;
  virtual bool IsConnected() const = 0;
  // Received bytes, on the owner thread; true when consumed (then OnData does not fire).
  virtual bool HandleData(const std::uint8_t* data, std::size_t size) {
    (void)data;
    (void)size;
    return false;
  }
  // A message of the sink, on the owner thread.
  virtual void HandleMessage(const TqmbMessage& message) { (void)message; }
  // Hands received bytes to HandleData, or to OnData when it does not consume them; nothing
  // reaches either unless the connection is connected.
  void Deliver(const std::uint8_t* data, std::size_t size);

  // Raises qmbEConnectionActive unless idle; then qmbEInvalidArgument with message for nil.
  void CheckParamsChange(const void* value, const char* message) const;

  // The sink exists from Connect to the end of Disconnect.
  bool OpenSink();
  void CloseSink();
  TqmbSinkPtr Sink() const { return sink_; }

 private:
  TqmbBuffers buffers_{this};
  TqmbSinkPtr sink_;
};

class TqmbCustomClientConnection : public TqmbCustomConnection {
 public:
  TqmbCustomClientConnection();
  // Disconnects first.
  ~TqmbCustomClientConnection() override;

  // 0 when the attempt is under way (OnConnect follows), else a result code and no event.
  std::int32_t Connect();
  // Closes whatever is open; OnDisconnect fires when the connection was connected.
  virtual void Disconnect();
  // Sends every byte on the caller's thread: 0, 40 when not connected, 2 on failure.
  virtual std::int32_t Write(const std::uint8_t* data, std::size_t size);

  TqmbClientBluetoothParams* BluetoothParams() { return &bluetoothParams_; }
  void SetBluetoothParams(const TqmbClientBluetoothParams* value);
  TqmbClientIrDAParams* IrDAParams() { return &irDAParams_; }
  void SetIrDAParams(const TqmbClientIrDAParams* value);
  TqmbClientSerialParams* SerialParams() { return &serialParams_; }
  void SetSerialParams(const TqmbClientSerialParams* value);
  // Milliseconds the Bluetooth path may take to connect; 0 raises.
  std::uint32_t ConnectTimeout() const { return connectTimeout_; }
  void SetConnectTimeout(std::uint32_t value);
  TqmbClientTransport Transport() const { return transport_; }
  void SetTransport(TqmbClientTransport value);

  std::function<void(TObject* Sender, std::int32_t Error)> OnConnect;
  std::function<void(TObject* Sender)> OnDisconnect;

 protected:
  bool IsIdle() const override { return state_ == 0; }
  int TransportNumber() const override;
  bool IsConnected() const override { return state_ == 2; }
  void HandleMessage(const TqmbMessage& message) override;

  // Called on the owner thread just before OnConnect / OnDisconnect fire, so a subclass (the OBEX
  // client) can start or end its session; the defaults do nothing.
  virtual void DoConnected(std::int32_t error) { (void)error; }
  virtual void DoDisconnected() {}

  // 0 idle, 1 connecting, 2 connected, 3 disconnecting.
  std::uint8_t TransportState() const { return state_; }

 private:
  std::int32_t StartTransport();
  std::int32_t StartBluetooth();
  std::int32_t StartSerial();
  void HandleConnectResult(std::int32_t result);
  void HandleLoaderChanged();
  // The owner thread reads the open link as its bytes arrive; the link's end, or a failed read,
  // disconnects.
  void WatchLink();
  void UnwatchLink();
  void ReadLink();
  // Timer 1: the connect time-out of the Bluetooth path.
  void StartConnectTimer();
  void StopConnectTimer();

  TqmbClientBluetoothParams bluetoothParams_{this};
  std::uint32_t connectTimeout_ = 20000;
  TqmbClientIrDAParams irDAParams_{this};
  TqmbClientSerialParams serialParams_{this};
  std::uint8_t state_ = 0;
  TqmbClientTransport transport_ = ctBluetooth;
  TimerId connectTimer_ = 0;
  std::unique_ptr<TqmbLinkWorker> worker_;
  WatchId linkWatch_ = 0;
  // The bytes of one read. Kept across Disconnect, which a handler of those bytes may call.
  std::vector<std::uint8_t> readChunk_;
};

}  // namespace qmb
