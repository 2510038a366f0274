/*
 * Runs a client connection's life as a small state machine on the owner thread. Connect opens a
 * message sink, registers it and starts the chosen transport in state 1. A
 * QMB_CONNECTION_CONNECT_RESULT message from the worker, the serial path or the connect timer then
 * moves the connection to state 2 or tears it down. While connected, the sink's loop watches the
 * link descriptor and ReadLink passes bytes to Deliver. Disconnect undoes all of this in a fixed
 * order, and a lost link or an unloaded stack leads there too.
 */
#include "connections/qmbConnections.h"

#include <unistd.h>

#include <cerrno>

#include "connections/internal/qmbConnectionWorker.h"
#include "core/qmbErrors.h"
#include "core/qmbExceptions.h"
#include "core/qmbMessages.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/qmbAPI.h"

namespace qmb {

TqmbCustomConnection::TqmbCustomConnection() = default;

TqmbCustomConnection::~TqmbCustomConnection() {
  CloseSink();
}

void TqmbCustomConnection::SetBuffers(const TqmbBuffers* value) {
  CheckParamsChange(value, "Buffers object is not valid.");
  buffers_.Assign(value);
}

void TqmbCustomConnection::CheckParamsChange(const void* value, const char* message) const {
  // The idle check comes first, so a nil value while active raises qmbEConnectionActive.
  if (!IsIdle()) throw qmbEConnectionActive("Connection is active.");
  if (value == nullptr) throw qmbEInvalidArgument(message);
}

bool TqmbCustomConnection::OpenSink() {
  TqmbSinkPtr sink =
      TqmbSink::CreateOrNull([this](const TqmbMessage& message) { HandleMessage(message); });
  if (!sink) return false;
  sink_ = std::move(sink);
  return true;
}

void TqmbCustomConnection::CloseSink() {
  // Also takes the sink off the listeners when Connect registered it.
  qmbCloseListeningSink(sink_);
}

void TqmbCustomConnection::Deliver(const std::uint8_t* data, std::size_t size) {
  // Bytes that arrive while disconnecting (state 3), and empty chunks, are dropped.
  if (!IsConnected() || size == 0) return;
  if (HandleData(data, size)) return;
  if (OnData) OnData(this, data, static_cast<int>(size));
}

TqmbCustomClientConnection::TqmbCustomClientConnection() = default;

TqmbCustomClientConnection::~TqmbCustomClientConnection() {
  Disconnect();
}

int TqmbCustomClientConnection::TransportNumber() const {
  switch (transport_) {
    case ctBluetooth:
      return QMB_TRANSPORT_BLUETOOTH;
    case ctIrDA:
      return QMB_TRANSPORT_IRDA;
    case ctSerial:
      return QMB_TRANSPORT_SERIAL;
  }
  // Reached only for a transport_ value outside the enum.
  return QMB_TRANSPORT_RESERVED;
}

void TqmbCustomClientConnection::SetBluetoothParams(const TqmbClientBluetoothParams* value) {
  CheckParamsChange(value, "BluetoothParams object is not valid.");
  bluetoothParams_.Assign(value);
}

void TqmbCustomClientConnection::SetIrDAParams(const TqmbClientIrDAParams* value) {
  CheckParamsChange(value, "IrDAParams object is not valid.");
  irDAParams_.Assign(value);
}

void TqmbCustomClientConnection::SetSerialParams(const TqmbClientSerialParams* value) {
  CheckParamsChange(value, "SerialParams object is not valid.");
  serialParams_.Assign(value);
}

void TqmbCustomClientConnection::SetConnectTimeout(std::uint32_t value) {
  // An equal value returns before the idle check, so setting it again while connected does not
  // raise.
  if (value == connectTimeout_) return;
  if (!IsIdle()) throw qmbEConnectionActive("Connection is active.");
  if (value == 0) throw qmbEInvalidArgument("Timeout is not valid.");
  connectTimeout_ = value;
}

void TqmbCustomClientConnection::SetTransport(TqmbClientTransport value) {
  if (value == transport_) return;
  if (!IsIdle()) throw qmbEConnectionActive("Connection is active.");
  transport_ = value;
}

std::int32_t TqmbCustomClientConnection::Connect() {
  // Any state other than idle, including disconnecting, is refused.
  if (state_ != 0) return QMB_CONNECTION_EXISTS;
  if (!qmbTransportAvailable(TransportNumber())) return QMB_TRANSPORT_NOT_AVAILABLE;
  if (!OpenSink()) return QMB_OUT_OF_RESOURCES;
  // State 1 is set before StartTransport so that results the transport posts are accepted. On
  // failure everything Connect set up is undone and the state returns to 0, so no OnConnect
  // follows.
  state_ = 1;
  qmbRegisterListener(Sink());
  const std::int32_t result = StartTransport();
  if (result != QMB_SUCCESS) {
    StopConnectTimer();
    worker_.reset();
    CloseSink();
    state_ = 0;
  }
  return result;
}

std::int32_t TqmbCustomClientConnection::StartTransport() {
  // A fresh worker on each attempt. The serial path uses it only to hold the descriptor, and IrDA
  // fails here.
  worker_ = std::make_unique<TqmbLinkWorker>();
  switch (transport_) {
    case ctBluetooth:
      return StartBluetooth();
    case ctSerial:
      return StartSerial();
    case ctIrDA:
      break;
  }
  return QMB_TRANSPORT_NOT_AVAILABLE;
}

void TqmbCustomClientConnection::Disconnect() {
  if (state_ != 1 && state_ != 2) return;
  StopConnectTimer();
  const std::uint8_t was = state_;
  // State 3 during teardown makes IsIdle and IsConnected false, so a re-entrant Connect is
  // refused, Write returns QMB_NOT_CONNECTED and Deliver drops bytes.
  state_ = 3;
  // Unwatch before resetting the worker, because its destructor joins the thread and closes the
  // descriptor the loop was watching.
  UnwatchLink();
  worker_.reset();
  CloseSink();
  state_ = 0;
  // OnDisconnect fires only for a connection that reached state 2; a failed attempt reports
  // through OnConnect instead.
  if (was != 2) return;
  DoDisconnected();
  if (OnDisconnect) OnDisconnect(this);
}

std::int32_t TqmbCustomClientConnection::Write(const std::uint8_t* data, std::size_t size) {
  if (state_ != 2) return QMB_NOT_CONNECTED;
  return qmbWriteAll(worker_->Fd(), data, size) ? QMB_SUCCESS : QMB_INTERNAL_ERROR;
}

void TqmbCustomClientConnection::HandleMessage(const TqmbMessage& message) {
  switch (message.Msg) {
    case QMB_CONNECTION_CONNECT_RESULT:
      HandleConnectResult(static_cast<std::int32_t>(message.WParam));
      break;
    case QMB_CONNECTION_LINK_GONE:
    case QMB_API_UNLOADED:
      Disconnect();
      break;
    case QMB_API_CHANGED:
      HandleLoaderChanged();
      break;
    default:
      break;
  }
}

void TqmbCustomClientConnection::HandleConnectResult(std::int32_t result) {
  // Handled only in state 1, so a result that arrives after the timer's QMB_TIMEOUT or after
  // Disconnect is ignored.
  if (state_ != 1) return;
  StopConnectTimer();
  if (result != QMB_SUCCESS) {
    // Tears down from state 1, so OnDisconnect does not fire. DoConnected and OnConnect below
    // still report the error, for example QMB_TIMEOUT.
    Disconnect();
  } else {
    state_ = 2;
    WatchLink();
  }
  DoConnected(result);
  if (OnConnect) OnConnect(this, result);
}

void TqmbCustomClientConnection::HandleLoaderChanged() {
  bool gone = false;
  if (transport_ == ctBluetooth) {
    const TqmbBluetoothRadio* radio = bluetoothParams_.Radio();
    gone = radio == nullptr || !qmbStackReachable(radio->Api);
  } else {
    gone = !qmbTransportAvailable(TransportNumber());
  }
  if (gone) Disconnect();
}

void TqmbCustomClientConnection::WatchLink() {
  // Sized at connect time from Buffers, which cannot change until the connection is idle again.
  readChunk_.resize(Buffers()->ReadBuffer());
  linkWatch_ = Sink()->Loop().watchFd(worker_->Fd(), [this] { ReadLink(); });
}

void TqmbCustomClientConnection::UnwatchLink() {
  if (linkWatch_ == 0) return;
  Sink()->Loop().unwatchFd(linkWatch_);
  linkWatch_ = 0;
}

void TqmbCustomClientConnection::ReadLink() {
  const ssize_t count = read(worker_->Fd(), readChunk_.data(), readChunk_.size());
  if (count > 0) return Deliver(readChunk_.data(), static_cast<std::size_t>(count));
  // A count of 0 means end of stream; it falls through to Disconnect, as does any other error.
  if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
  // The remote closed the link, or the link failed.
  Disconnect();
}

void TqmbCustomClientConnection::StartConnectTimer() {
  connectTimer_ = Sink()->StartTimer(Milliseconds(connectTimeout_), [this] {
    // Cleared before posting so that StopConnectTimer does not kill a timer that has already
    // fired. The time-out then takes the same path as a worker result.
    connectTimer_ = 0;
    Sink()->Post(TqmbMessage{QMB_CONNECTION_CONNECT_RESULT, QMB_TIMEOUT});
  });
}

void TqmbCustomClientConnection::StopConnectTimer() {
  if (connectTimer_ == 0) return;
  Sink()->KillTimer(connectTimer_);
  connectTimer_ = 0;
}

}  // namespace qmb
