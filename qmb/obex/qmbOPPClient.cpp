/*
 * Sets the transport parameters of an OBEX client for the Object Push service: the Bluetooth
 * service UUID, no authentication, and the IrDA service name.
 */
#include "obex/qmbOPPClient.h"

#include "core/qmbUUIDs.h"

namespace qmb {

TqmbOPPClient::TqmbOPPClient() {
  BluetoothParams()->SetServiceUuid(QMB_OBEX_OBJECT_PUSH_UUID);
  BluetoothParams()->SetAuthentication(false);
  IrDAParams()->SetService("OBEX");
}

}  // namespace qmb
