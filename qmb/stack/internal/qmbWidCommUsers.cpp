#include "stack/internal/qmbWidCommUsers.h"

#include <atomic>

#include "core/qmbMessages.h"
#include "stack/qmbAPI.h"

namespace qmb {

namespace {
// Users come and go on workers as well as on the owner thread.
std::atomic<int> liveUsers{0};
}  // namespace

TqmbWidCommUser::TqmbWidCommUser(TqmbBluetoothApi api) : counted_(api == baWidComm) {
  if (counted_) ++liveUsers;
}

TqmbWidCommUser::~TqmbWidCommUser() {
  if (counted_ && --liveUsers == 0) qmbPostToLoader(TqmbMessage{QMB_WIDCOMM_RELOAD});
}

}  // namespace qmb
