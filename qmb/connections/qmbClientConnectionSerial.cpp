// The serial path of a client connection: the line opens at once, with no worker.
#include "connections/internal/qmbConnectionWorker.h"
#include "connections/qmbConnections.h"
#include "connections/qmbSerialPort.h"
#include "core/qmbErrors.h"

namespace qmb {

std::int32_t TqmbCustomClientConnection::StartSerial() {
  const int fd = qmbOpenSerialPort(serialParams_);
  if (fd < 0) return QMB_INTERNAL_ERROR;
  worker_->SetFd(fd);
  Sink()->Post(TqmbMessage{QMB_CONNECTION_CONNECT_RESULT, QMB_SUCCESS});
  return QMB_SUCCESS;
}

}  // namespace qmb
