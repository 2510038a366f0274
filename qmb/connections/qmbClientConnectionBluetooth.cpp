// The Bluetooth path of a client connection: pair when asked to, find the channel, let the stack
// connect, then read.
#include "connections/internal/qmbConnectionWorker.h"
#include "connections/qmbConnections.h"
#include "core/qmbErrors.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbWidCommUsers.h"
#include "stack/qmbAPI.h"
#include "stack/qmbAuthenticator.h"

namespace qmb {

namespace {

// What the worker needs, copied on the owner thread before it starts.
struct TqmbBluetoothLinkPlan {
  TqmbBluetoothApi Api;
  std::string Address;
  std::uint8_t Channel;
  bool Authentication;
  bool Encryption;
  TqmbGuid ServiceUuid;
  std::size_t ReadSize;
};

// Pairs with the PIN of the stack's open authenticator; without one there is nothing to pair
// with. 0 also when the device was paired already.
std::int32_t pairFirst(const TqmbBluetoothLinkPlan& plan, const TqmbBluetoothRadio& radio,
                       const TqmbBluetoothDevice& device, std::stop_token stop) {
  std::string pin;
  if (!qmbAuthenticatorPin(plan.Api, plan.Address, pin) || pin.empty()) return QMB_SUCCESS;
  if (stop.stop_requested()) return QMB_SUCCESS;
  const std::int32_t result = device.Pair(&radio, pin);
  return result == QMB_ALREADY_PAIRED ? QMB_SUCCESS : result;
}

// The channel of the first record of ServiceUuid that has one.
std::int32_t findChannel(const TqmbBluetoothLinkPlan& plan, const TqmbBluetoothRadio& radio,
                         const TqmbBluetoothDevice& device, std::uint8_t& channel) {
  TqmbBluetoothServices services;
  const std::int32_t result = device.EnumServices(&radio, &services, plan.ServiceUuid);
  if (result != QMB_SUCCESS) return result;
  for (int i = 0; i < services.Count(); ++i) {
    if (services.Items(i)->Channel != 0) {
      channel = services.Items(i)->Channel;
      return QMB_SUCCESS;
    }
  }
  return QMB_SERVICE_NOT_FOUND;
}

void runBluetoothLink(TqmbLinkWorker& worker, std::stop_token stop,
                      const TqmbBluetoothLinkPlan& plan, const TqmbSinkPtr& sink,
                      TqmbReceiveBuffer& received) {
  const TqmbPinStopScope pinStop(stop);
  const auto report = [&sink](std::int32_t result) {
    sink->Post(TqmbMessage{QMB_CONNECTION_CONNECT_RESULT, result});
  };
  TqmbBluetoothRadio radio;
  radio.Api = plan.Api;
  TqmbBluetoothDevice device;
  device.SetAddress(plan.Address);

  if (plan.Authentication) {
    if (const std::int32_t paired = pairFirst(plan, radio, device, stop)) return report(paired);
  }
  std::uint8_t channel = plan.Channel;
  if (channel == 0 && !stop.stop_requested()) {
    if (const std::int32_t found = findChannel(plan, radio, device, channel)) return report(found);
  }
  if (stop.stop_requested()) return;
  TqmbStackBackendPtr backend;
  if (const std::int32_t reached = qmbReachStack(plan.Api, backend)) return report(reached);
  const TqmbWidCommUser client(plan.Api);
  const TqmbRfcommLink link = backend->ConnectRfcomm(qmbStringToAddress(plan.Address), channel,
                                                     plan.Authentication, plan.Encryption, stop);
  // Handed over even on failure, so that it is closed with the worker.
  worker.SetFd(link.Fd);
  if (stop.stop_requested()) return;
  if (link.Result == QMB_SUCCESS && link.Fd < 0) return report(QMB_INTERNAL_ERROR);
  report(link.Result);
  if (link.Result == QMB_SUCCESS) {
    worker.ReadLoop(TqmbLinkWorker::lkStream, plan.ReadSize, received, sink);
  }
}

}  // namespace

std::int32_t TqmbCustomClientConnection::StartBluetooth() {
  const TqmbBluetoothRadio* radio = bluetoothParams_.Radio();
  if (radio == nullptr || !qmbStackAvailable(radio->Api)) return QMB_STACK_NOT_AVAILABLE;
  TqmbBluetoothLinkPlan plan{radio->Api,
                             bluetoothParams_.Address(),
                             bluetoothParams_.Channel(),
                             bluetoothParams_.Authentication(),
                             bluetoothParams_.Encryption(),
                             bluetoothParams_.ServiceUuid(),
                             Buffers()->ReadBuffer()};
  StartConnectTimer();
  worker_->Start([plan = std::move(plan), sink = Sink(), received = Received()](
                     TqmbLinkWorker& worker, std::stop_token stop) {
    runBluetoothLink(worker, stop, plan, sink, *received);
  });
  return QMB_SUCCESS;
}

}  // namespace qmb
