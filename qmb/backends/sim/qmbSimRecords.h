// SDP service records of simulated phones: written as a real stack would send them, and matched
// against a searched class the way the library reads them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/qmbUUIDs.h"

namespace qmb {

// The longest service name a record can carry.
constexpr std::size_t QMB_SIM_MAX_SERVICE_NAME = 0xFFFF;

// An RFCOMM service carrying OBEX, as a scenario declares it.
struct TqmbSimService {
  TqmbGuid ClassUuid;
  std::uint8_t Channel = 0;
  std::string Name;  // UTF-8, at most QMB_SIM_MAX_SERVICE_NAME bytes; empty leaves it out
};

// The attribute list of one record: handle, class ID list, L2CAP / RFCOMM channel / OBEX, a UTF-8
// language base and the name. UUIDs built on the Bluetooth base UUID take their short form.
std::vector<std::uint8_t> qmbSimServiceRecord(const TqmbSimService& service, std::uint32_t handle);

// Whether a search for classUuid finds the record: the L2CAP UUID finds every record, any other
// UUID the records whose service class it is.
bool qmbSimRecordOffers(const std::vector<std::uint8_t>& attributeList, const TqmbGuid& classUuid);

}  // namespace qmb
