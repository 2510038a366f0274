/*
 * Keeps one fixed row of traits per stack kind and hands out the row for a radio's stack number.
 */
#include "stack/internal/qmbStackTraits.h"

#include "core/qmbErrors.h"
#include "stack/qmbBluetoothStack.h"

namespace qmb {

namespace {
// Rows are indexed by stack kind in the order the row comments give; each row's fields follow
// TqmbStackTraits's declaration order.
constexpr TqmbStackTraits kTraits[QMB_STACK_COUNT] = {
    // BlueSoleil
    {64, false, QMB_INTERNAL_ERROR, 64, false, true, false, false, nfServiceNotFound, false, true,
     false},
    // Microsoft
    {0, true, QMB_INTERNAL_ERROR, 248, true, false, false, false, nfPairAndRetry, true, true,
     false},
    // Toshiba
    {248, false, QMB_INTERNAL_ERROR, 250, false, true, false, true, nfEmptyList, false, false,
     true},
    // WidComm
    {248, false, QMB_NOT_SUPPORTED, 248, false, true, true, false, nfEmptyList, true, false, false},
};
}  // namespace

const TqmbStackTraits& qmbStackTraits(TqmbBluetoothApi api) {
  const TqmbBluetoothApi kind = qmbStackKind(api);
  // A kind outside the table falls back to the baBlueSoleil row, so the reference returned is
  // within the table.
  return kTraits[kind < QMB_STACK_COUNT ? kind : baBlueSoleil];
}

}  // namespace qmb
