// The Bluetooth path of a client connection: on a worker, pair when asked to, find the channel and
// let the stack connect; the owner thread takes the open link from there.
#include "connections/internal/qmbConnectionWorker.h"
#include "connections/qmbConnections.h"
#include "core/qmbErrors.h"
#include "stack/internal/qmbServiceChannel.h"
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

void openBluetoothLink(TqmbLinkWorker& worker, std::stop_token stop,
                       const TqmbBluetoothLinkPlan& plan, const TqmbSinkPtr& sink) {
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
    if (const std::int32_t found = qmbFindServiceChannel(radio, device, plan.ServiceUuid, channel))
      return report(found);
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
                             bluetoothParams_.ServiceUuid()};
  StartConnectTimer();
  worker_->Start(
      [plan = std::move(plan), sink = Sink()](TqmbLinkWorker& worker, std::stop_token stop) {
        openBluetoothLink(worker, stop, plan, sink);
      });
  return QMB_SUCCESS;
}

}  // namespace qmb
