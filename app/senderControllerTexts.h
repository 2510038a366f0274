// How the controller names stacks, CHECK_DEVICE answers and push outcomes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

#include "contentPreparation.h"
#include "core/qmbConsts.h"
#include "messageStrings.h"

namespace olvenar {

// The dongle-list name of a stack kind; every unknown kind reads as the last stack.
QString InterfaceName(int stackKind);

// How the operator knows the radio of a stack number: hci1 "Shop door" for an adapter of the
// machine, the stack's name for a simulated radio; empty while an adapter slot is free.
QString RadioName(qmb::TqmbBluetoothApi stack);

// The process-list text of a CHECK_DEVICE status; only dsAccepted lets the phone be served.
QString DeviceStatusText(TStrings& strings, std::optional<std::int16_t> status);

// A finished push as the process list shows it and SET_DEVICE books it.
struct PushOutcome {
  QString Text;
  std::int16_t Result = 0;  // 0 success, 1 ignored, 2 rejected
};
PushOutcome PushOutcomeOf(TStrings& strings, std::int32_t error);

// The Action text of a radio with the named campaign: sending it, or what keeps it from being
// sent. The name fills the first "%s".
QString CampaignActionText(TStrings& strings, const QString& campaignName, ContentFault fault);

}  // namespace olvenar
