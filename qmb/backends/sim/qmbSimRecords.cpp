/*
 * Builds the SDP attribute list that a simulated phone serves for one declared service, and
 * decides whether such a list answers a service search. Records are written with the shared SDP
 * element helpers and read back through the library's own SDP parser, so that a match here is a
 * match as the library would see it from a real phone.
 */
#include "backends/sim/qmbSimRecords.h"

#include "backends/common/qmbSdpElements.h"
#include "stack/qmbSDPParser.h"

namespace qmb {

namespace {

// English in UTF-8 (MIBenum 106), its attributes from the usual base 0x0100.
constexpr std::uint16_t kLanguageEnglish = 0x656E;
constexpr std::uint16_t kEncodingUtf8 = 106;
constexpr std::uint16_t kLanguageBase = 0x0100;

// An attribute ID and its value, as the attribute list carries them.
void addAttribute(std::vector<TqmbSdpElement>& list, std::uint16_t id, TqmbSdpElement value) {
  // The list alternates IDs and values, so the ID has to be pushed first or each value would be
  // read as the next attribute's ID.
  list.push_back(qmbSdpUint16(id));
  list.push_back(std::move(value));
}

}  // namespace

std::vector<std::uint8_t> qmbSimServiceRecord(const TqmbSimService& service, std::uint32_t handle) {
  std::vector<TqmbSdpElement> attributes;
  addAttribute(attributes, QMB_SDP_ATTR_SERVICE_RECORD_HANDLE, qmbSdpUint32(handle));
  addAttribute(attributes, QMB_SDP_ATTR_SERVICE_CLASS_ID_LIST,
               qmbSdpSequence({qmbSdpUuid(service.ClassUuid)}));
  addAttribute(attributes, QMB_SDP_ATTR_PROTOCOL_DESCRIPTOR_LIST,
               qmbSdpSequence({
                   qmbSdpSequence({qmbSdpUuid(QMB_L2CAP_UUID)}),
                   qmbSdpSequence(
                       {qmbSdpUuid(qmbShortUuid(QMB_UUID16_RFCOMM)), qmbSdpUint8(service.Channel)}),
                   qmbSdpSequence({qmbSdpUuid(qmbShortUuid(QMB_UUID16_OBEX))}),
               }));
  addAttribute(attributes, QMB_SDP_ATTR_LANGUAGE_BASE_ATTRIBUTE_ID_LIST,
               qmbSdpSequence({qmbSdpUint16(kLanguageEnglish), qmbSdpUint16(kEncodingUtf8),
                               qmbSdpUint16(kLanguageBase)}));
  // An empty name leaves the attribute out instead of sending an empty text.
  if (!service.Name.empty()) {
    addAttribute(attributes, QMB_SDP_ATTR_SERVICE_NAME, qmbSdpText(service.Name));
  }
  return qmbSdpSequence(attributes);
}

bool qmbSimRecordOffers(const std::vector<std::uint8_t>& attributeList, const TqmbGuid& classUuid) {
  // L2CAP is in every record's protocol list, so a search for it matches without parsing anything.
  if (classUuid == QMB_L2CAP_UUID) return true;
  const TqmbSDPParser parser(attributeList.data(), attributeList.size());
  // Bytes that parse to no record offer nothing, and only the first parsed record is compared.
  if (parser.Records().Count() == 0) return false;
  TqmbBluetoothService service;
  return qmbServiceFromRecord(*parser.Records().Items(0), service) && service.Uuid == classUuid;
}

}  // namespace qmb
