// The radio precondition every stack operation checks before it reaches the back-end.
#pragma once

#include <cstdint>

#include "stack/qmbBluetoothStack.h"

namespace qmb {

class TqmbBluetoothRadio;

// Whether the Bluetooth transport is loaded and the stack is usable.
bool qmbStackReachable(TqmbBluetoothApi api);
// QMB_TRANSPORT_NOT_AVAILABLE when no Bluetooth transport is loaded, QMB_STACK_NOT_AVAILABLE when
// the radio's stack is not usable; otherwise QMB_SUCCESS
// with the stack's back-end.
std::int32_t qmbReachStack(TqmbBluetoothApi api, TqmbStackBackendPtr& backend);
// The same for a radio argument, which must not be nil.
std::int32_t qmbReachStack(const TqmbBluetoothRadio* radio, TqmbStackBackendPtr& backend);

}  // namespace qmb
