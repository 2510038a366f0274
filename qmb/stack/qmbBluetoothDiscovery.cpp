/*
 * Finds remote devices in range through one radio's stack and reports them as events on the owner
 * thread. Discover opens a listening sink. A stack with asynchronous inquiry then posts its result
 * to that sink; for any other stack, a worker runs the blocking inquiry and sends the started and
 * result messages. HandleMessage turns a result into devices_ and posts a finish message, whose
 * handling closes the sink and fires OnDiscoveryComplete; a failed inquiry, Terminate, unloading
 * or a lost stack complete with a null list instead. A non-null sink_ marks a discovery as
 * running, so only one runs per object.
 */
#include "stack/qmbBluetoothDiscovery.h"

#include <algorithm>

#include "core/qmbErrors.h"
#include "core/qmbFuncs.h"
#include "core/qmbMessages.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbStackTraits.h"
#include "stack/qmbAPI.h"

namespace qmb {

namespace {
using AddressList = std::vector<TqmbBdAddr>;
}

TqmbBluetoothDiscovery::TqmbBluetoothDiscovery() = default;

TqmbBluetoothDiscovery::~TqmbBluetoothDiscovery() {
  Terminate();
}

std::int32_t TqmbBluetoothDiscovery::EnumRadios(TqmbBluetoothRadios* radios) {
  if (radios == nullptr) throw qmbEInvalidArgument("Radios parameter is not valid.");
  if (!qmbTransportAvailable(QMB_TRANSPORT_BLUETOOTH)) return QMB_TRANSPORT_NOT_AVAILABLE;
  // The list is cleared only after the transport test passes; it then gets one radio for each
  // stack number that qmbStackAvailable reports.
  radios->Clear();
  for (int api = 0; api < QMB_STACK_COUNT; ++api) {
    if (qmbStackAvailable(api))
      radios->Items(radios->Add())->Api = static_cast<TqmbBluetoothApi>(api);
  }
  return QMB_SUCCESS;
}

std::int32_t TqmbBluetoothDiscovery::Discover(const TqmbBluetoothRadio* radio, std::uint8_t timeout,
                                              bool knownOnly) {
  if (sink_) return QMB_DISCOVERY_ACTIVE;
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(radio, backend)) return result;
  sink_ = qmbOpenListeningSink([this](const TqmbMessage& message) { HandleMessage(message); });
  if (!sink_) return QMB_OUT_OF_RESOURCES;
  radio_.Assign(radio);
  timeout_ = timeout;

  std::int32_t result = QMB_SUCCESS;
  if (qmbStackTraits(radio_.Api).AsynchronousInquiry) {
    result = backend->StartInquiry(timeout_, sink_);
    // The stack answers only with its result; announce the start ourselves so every stack
    // reports it.
    if (result == QMB_SUCCESS) sink_->Post(TqmbMessage{QMB_DISCOVERY_STARTED});
  } else {
    result = StartWorker(knownOnly);
  }
  // A failed start closes the sink again, so the object does not stay marked as running.
  if (result != QMB_SUCCESS) CloseSink();
  return result;
}

std::int32_t TqmbBluetoothDiscovery::StartWorker(bool knownOnly) {
  const TqmbStackBackendPtr backend = qmbStackBackend(radio_.Api);
  const bool dropZeroAddresses = qmbStackTraits(radio_.Api).DropsZeroAddresses;
  try {
    worker_ = sink_->Loop().startWorker([sink = sink_, backend, timeout = timeout_, knownOnly,
                                         dropZeroAddresses](std::stop_token stop) {
      sink->Send(TqmbMessage{QMB_DISCOVERY_STARTED}, stop);
      std::optional<AddressList> found = backend->Inquiry(timeout, knownOnly, stop);
      if (found && dropZeroAddresses) std::erase_if(*found, qmbIsZeroAddress);
      TqmbMessage result{QMB_DISCOVERY_RESULT};
      // The message points at the worker's local list, which stays valid only because Send waits
      // for the owner thread to handle it and HandleResult copies the addresses before returning;
      // a null pointer reports a failed inquiry.
      result.Data = found ? &*found : static_cast<AddressList*>(nullptr);
      sink->Send(std::move(result), stop);
    });
  } catch (const std::system_error&) {
    return QMB_OUT_OF_RESOURCES;
  }
  return QMB_SUCCESS;
}

std::int32_t TqmbBluetoothDiscovery::Terminate() {
  if (!sink_) return QMB_DISCOVERY_NOT_STARTED;
  // CloseSink releases sink_, so a copy is kept for CancelInquiry, which is handed the sink the
  // inquiry was started with.
  const TqmbSinkPtr sink = sink_;
  CloseSink();
  if (qmbStackTraits(radio_.Api).CancellableInquiry) {
    worker_.request_stop();
    if (const TqmbStackBackendPtr backend = qmbStackBackend(radio_.Api))
      backend->CancelInquiry(sink);
  }
  CompleteWith(nullptr);
  return QMB_SUCCESS;
}

void TqmbBluetoothDiscovery::CloseSink() {
  qmbCloseListeningSink(sink_);
  worker_ = std::stop_source(std::nostopstate);
}

void TqmbBluetoothDiscovery::CompleteWith(TqmbBluetoothDevices* devices) {
  if (OnDiscoveryComplete) OnDiscoveryComplete(this, &radio_, devices);
}

void TqmbBluetoothDiscovery::HandleResult(const AddressList* addresses) {
  // A null list means the inquiry failed, so discovery ends at once with a null device list.
  if (addresses == nullptr) {
    CloseSink();
    CompleteWith(nullptr);
    return;
  }
  TqmbBluetoothDevices found;
  for (const TqmbBdAddr& address : *addresses)
    found.Add()->SetAddress(qmbAddressToString(address));
  devices_.Assign(&found);
  // Finish later, so the worker is released before the application sees the result.
  sink_->Post(TqmbMessage{QMB_DISCOVERY_FINISH});
}

void TqmbBluetoothDiscovery::HandleMessage(const TqmbMessage& message) {
  switch (message.Msg) {
    case QMB_DISCOVERY_STARTED:
      if (OnDiscoveryStarted) OnDiscoveryStarted(this, &radio_);
      break;
    case QMB_DISCOVERY_RESULT:
      HandleResult(std::any_cast<AddressList*>(message.Data));
      break;
    case QMB_WIDCOMM_DISCOVERY_RESULT:
      // This result owns its list through a shared pointer, which keeps the list alive for the
      // duration of the call.
      HandleResult(std::any_cast<std::shared_ptr<AddressList>>(message.Data).get());
      break;
    case QMB_DISCOVERY_FINISH:
      CloseSink();
      CompleteWith(&devices_);
      break;
    case QMB_API_UNLOADED:
      Terminate();
      break;
    case QMB_API_CHANGED:
      if (!qmbStackReachable(radio_.Api)) Terminate();
      break;
    default:
      break;
  }
}

}  // namespace qmb
