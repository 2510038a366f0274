/*
 * Reports and changes the local radio of one stack number by asking that number's back-end,
 * turning a missing back-end or a failed call into a result code. The status methods get the
 * back-end through qmbReachStack and pass on its nonzero code unchanged. The two name getters fall
 * back to the stack's own name when there is no back-end or no interface name.
 */
#include "core/qmbErrors.h"
#include "core/qmbEventLoop.h"
#include "core/qmbFuncs.h"
#include "stack/internal/qmbStackAccess.h"
#include "stack/internal/qmbStackTraits.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

void TqmbBluetoothRadio::Assign(const TqmbBluetoothRadio* source) {
  // Only Api is copied, so afterwards this radio addresses the same back-end as source.
  if (source == nullptr) throw qmbEInvalidArgument("Radio parameter is not valid.");
  Api = source->Api;
}

std::int32_t TqmbBluetoothRadio::GetAddress(std::string& address) const {
  // Events already queued on the calling thread's loop are handled before the stack is reached; on
  // failure address is left untouched.
  if (EventLoop* loop = EventLoop::currentOrNull()) loop->processPending();
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(Api, backend)) return result;
  const auto local = backend->LocalAddress();
  if (!local) return QMB_INTERNAL_ERROR;
  address = qmbAddressToString(*local);
  return QMB_SUCCESS;
}

std::int32_t TqmbBluetoothRadio::SetName(const std::string& name) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(Api, backend)) return result;
  const TqmbStackTraits& traits = qmbStackTraits(Api);
  // A limit of 0 means no cut; otherwise the name is shortened by qmbCutUtf8, and the shortened
  // text is what gets compared and sent.
  const std::string sent = traits.LocalNameLimit ? qmbCutUtf8(name, traits.LocalNameLimit) : name;
  if (traits.SkipsUnchangedName && backend->LocalName() == sent) return QMB_SUCCESS;
  return backend->SetLocalName(sent) ? QMB_SUCCESS : traits.SetNameFailure;
}

std::int32_t TqmbBluetoothRadio::SwitchOn(std::string& reason) const {
  TqmbStackBackendPtr backend;
  if (const std::int32_t result = qmbReachStack(Api, backend)) return result;
  return backend->SwitchOn(reason) ? QMB_SUCCESS : QMB_INTERNAL_ERROR;
}

std::string TqmbBluetoothRadio::InterfaceName() const {
  const TqmbStackBackendPtr backend = qmbStackBackend(Api);
  const auto name = backend ? backend->InterfaceName() : std::nullopt;
  return name.value_or(qmbStackName(Api));
}

std::string TqmbBluetoothRadio::DisplayName() const {
  const TqmbStackBackendPtr backend = qmbStackBackend(Api);
  const auto name = backend ? backend->InterfaceName() : std::nullopt;
  if (!name) return qmbStackName(Api);
  // An empty interface name gives an empty display name, whereas InterfaceName returns it as is;
  // "hci0" with no local name gives hci0 "".
  if (name->empty()) return {};
  return qmbRadioName(*name, backend->LocalName().value_or(""));
}

int TqmbBluetoothRadios::Add() {
  return Append(std::make_unique<TqmbBluetoothRadio>());
}

}  // namespace qmb
