/*
 * Maps each TqmbBluetoothApi value to a display name and back through one array indexed by that
 * value.
 */
#include "core/qmbConsts.h"

namespace qmb {

namespace {
constexpr const char* kStackNames[QMB_STACK_COUNT] = {"BlueSoleil", "Microsoft", "Toshiba",
                                                      "WidComm"};
}

const char* qmbStackName(TqmbBluetoothApi api) {
  // A value at or past QMB_STACK_COUNT gives an empty text rather than reading past the array.
  return api < QMB_STACK_COUNT ? kStackNames[api] : "";
}

bool qmbStackFromName(const std::string& text, TqmbBluetoothApi& api) {
  for (int i = 0; i < QMB_STACK_COUNT; ++i) {
    if (text == kStackNames[i]) {
      api = static_cast<TqmbBluetoothApi>(i);
      return true;
    }
  }
  // No name matched, so api keeps whatever the caller passed in.
  return false;
}

}  // namespace qmb
