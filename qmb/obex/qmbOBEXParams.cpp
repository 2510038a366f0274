/*
 * Setters for the OBEX parameters, each passing the new value to Change, with checks that throw
 * qmbEInvalidArgument for a zero packet size and for a timeout under 1000 milliseconds.
 */
#include "obex/qmbOBEXParams.h"

#include "core/qmbExceptions.h"
#include "obex/qmbOBEXClient.h"

namespace qmb {

namespace {

constexpr std::uint32_t kMinTimeout = 1000;

}  // namespace

void TqmbCustomOBEXParams::Assign(const TqmbCustomConnectionParams* source) {
  // A source that is not OBEX parameters goes to the base class Assign instead; Target, Who and
  // their flags are never copied.
  const auto* params = dynamic_cast<const TqmbCustomOBEXParams*>(source);
  if (params == nullptr) return TqmbCustomConnectionParams::Assign(source);
  // Goes through the setter, so the zero check applies to the copied value too.
  SetPacketSize(params->PacketSize());
}

void TqmbCustomOBEXParams::SetPacketSize(std::uint16_t value) {
  Change(packetSize_, value, [](std::uint16_t size) {
    if (size == 0) throw qmbEInvalidArgument("Invalid packet size.");
  });
}

void TqmbCustomOBEXParams::SetTarget(const std::string& value) {
  Change(target_, value);
}

void TqmbCustomOBEXParams::SetTargetAsString(bool value) {
  Change(targetAsString_, value);
}

void TqmbCustomOBEXParams::SetWho(const std::string& value) {
  Change(who_, value);
}

void TqmbCustomOBEXParams::SetWhoAsString(bool value) {
  Change(whoAsString_, value);
}

TqmbClientOBEXParams::TqmbClientOBEXParams(TqmbCustomConnection* owner)
    : TqmbCustomOBEXParams(owner) {
  // Refuses an owner that is not an OBEX client, so the parameters cannot be attached to another
  // kind of connection.
  if (dynamic_cast<TqmbCustomOBEXClient*>(owner) == nullptr) {
    throw qmbEInvalidArgument("Invalid params owner.");
  }
}

void TqmbClientOBEXParams::SetTimeout(std::uint32_t value) {
  Change(timeout_, value, [](std::uint32_t timeout) {
    if (timeout < kMinTimeout) throw qmbEInvalidArgument("Invalid timeout value.");
  });
}

}  // namespace qmb
