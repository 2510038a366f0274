// The WidComm stack is reloaded only once nothing of the library holds it: every RFCOMM client
// and the authentication handler on it count as one live user while they exist.
#pragma once

#include "core/qmbConsts.h"

namespace qmb {

// One live WidComm user for its lifetime; on any other stack it counts nothing. When the last one
// goes, the loader is asked to reload WidComm (QMB_WIDCOMM_RELOAD), which it does only when the
// stack went away meanwhile.
class TqmbWidCommUser {
 public:
  explicit TqmbWidCommUser(TqmbBluetoothApi api);
  ~TqmbWidCommUser();
  TqmbWidCommUser(const TqmbWidCommUser&) = delete;
  TqmbWidCommUser& operator=(const TqmbWidCommUser&) = delete;

 private:
  const bool counted_;
};

}  // namespace qmb
