/*
 * Checks whether the loaded API has the Bluetooth transport and the given stack, and qmbReachStack
 * also hands back that stack's back-end.
 */
#include "stack/internal/qmbStackAccess.h"

#include "core/qmbErrors.h"
#include "stack/qmbAPI.h"
#include "stack/qmbBluetoothDiscovery.h"

namespace qmb {

bool qmbStackReachable(TqmbBluetoothApi api) {
  return qmbTransportAvailable(QMB_TRANSPORT_BLUETOOTH) && qmbStackAvailable(api);
}

std::int32_t qmbReachStack(TqmbBluetoothApi api, TqmbStackBackendPtr& backend) {
  if (!qmbTransportAvailable(QMB_TRANSPORT_BLUETOOTH)) return QMB_TRANSPORT_NOT_AVAILABLE;
  if (!qmbStackAvailable(api)) return QMB_STACK_NOT_AVAILABLE;
  // A stack reported usable may still have no back-end, which reads as not available.
  backend = qmbStackBackend(api);
  return backend ? QMB_SUCCESS : QMB_STACK_NOT_AVAILABLE;
}

std::int32_t qmbReachStack(const TqmbBluetoothRadio* radio, TqmbStackBackendPtr& backend) {
  // A nil radio is a caller error and throws instead of returning a code.
  if (radio == nullptr) throw qmbEInvalidArgument("Radio parameter is not valid.");
  return qmbReachStack(radio->Api, backend);
}

}  // namespace qmb
