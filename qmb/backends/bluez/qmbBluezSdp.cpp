/*
 * Runs a single SDP search: it connects through libbluetooth from the local to the remote adapter,
 * asks for every attribute of each record matching one UUID, and encodes each record as
 * attribute-list bytes. The result is ssFound when at least one record encoded and ssNotFound
 * otherwise. A failed connection or query returns the search as default-constructed.
 */
#include "backends/bluez/qmbBluezSdp.h"

#include <bluetooth/sdp_lib.h>

#include <cstdlib>

#include "backends/bluez/qmbBluezAddress.h"
#include "backends/common/qmbSdpElements.h"

namespace qmb {

namespace {

// In SDP_ATTR_REQ_RANGE form the high 16 bits hold the first attribute ID and the low 16 bits the
// last.
constexpr std::uint32_t kAllAttributes = 0x0000FFFF;  // the range 0x0000 to 0xFFFF

}  // namespace

// libbluetooth writes the record as the sequence a search answer carries.
std::vector<std::uint8_t> qmbBluezAttributeList(const sdp_record_t* record) {
  sdp_buf_t buffer{};
  // sdp_gen_record_pdu allocates buffer.data, which is copied out and freed; a failed encoding
  // gives an empty list, and the search drops it.
  if (sdp_gen_record_pdu(record, &buffer) < 0) return {};
  std::vector<std::uint8_t> list(buffer.data, buffer.data + buffer.data_size);
  std::free(buffer.data);
  return list;
}

uuid_t qmbBluezSdpUuid(const TqmbGuid& guid) {
  uuid_t uuid{};
  // 16- and 32-bit forms take the value from D1; any other width is built as the full 128-bit
  // UUID.
  switch (qmbSdpUuidBits(guid)) {
    case 16:
      sdp_uuid16_create(&uuid, static_cast<std::uint16_t>(guid.D1));
      break;
    case 32:
      sdp_uuid32_create(&uuid, guid.D1);
      break;
    default: {
      const auto bytes = qmbGuidToBytes(guid);
      sdp_uuid128_create(&uuid, bytes.data());
    }
  }
  return uuid;
}

TqmbServiceSearch qmbBluezSearchServices(const TqmbBdAddr& local, const TqmbBdAddr& remote,
                                         const TqmbGuid& classUuid) {
  TqmbServiceSearch search;
  const bdaddr_t source = qmbBluezToBdaddr(local);
  const bdaddr_t target = qmbBluezToBdaddr(remote);
  // SDP_RETRY_IF_BUSY has libbluetooth retry the connection while the remote reports busy.
  sdp_session_t* session = sdp_connect(&source, &target, SDP_RETRY_IF_BUSY);
  if (session == nullptr) return search;

  uuid_t uuid = qmbBluezSdpUuid(classUuid);
  std::uint32_t range = kAllAttributes;
  sdp_list_t* pattern = sdp_list_append(nullptr, &uuid);
  sdp_list_t* attributes = sdp_list_append(nullptr, &range);
  sdp_list_t* records = nullptr;
  const int r =
      sdp_service_search_attr_req(session, pattern, SDP_ATTR_REQ_RANGE, attributes, &records);
  // The lists point at the local uuid and range, so their items are not freed; the session can
  // close once the answer is in records.
  sdp_list_free(pattern, nullptr);
  sdp_list_free(attributes, nullptr);
  sdp_close(session);
  if (r < 0) return search;

  for (sdp_list_t* item = records; item != nullptr; item = item->next) {
    auto list = qmbBluezAttributeList(static_cast<sdp_record_t*>(item->data));
    if (!list.empty()) search.AttributeLists.push_back(std::move(list));
  }
  // The records list owns its records, freed here with sdp_record_free after encoding.
  sdp_list_free(records, reinterpret_cast<sdp_free_func_t>(sdp_record_free));
  search.Result =
      search.AttributeLists.empty() ? TqmbServiceSearch::ssNotFound : TqmbServiceSearch::ssFound;
  return search;
}

}  // namespace qmb
