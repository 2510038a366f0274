#include "backends/sim/qmbSimRecords.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>

#include <memory>
#include <new>

#include "backends/bluez/qmbBluezSdp.h"
#include "stack/qmbSDPParser.h"

namespace qmb {

namespace {

struct RecordFree {
  void operator()(sdp_record_t* record) const { sdp_record_free(record); }
};
struct ListFree {
  void operator()(sdp_list_t* list) const { sdp_list_free(list, nullptr); }
};
struct DataFree {
  void operator()(sdp_data_t* data) const { sdp_data_free(data); }
};
using Record = std::unique_ptr<sdp_record_t, RecordFree>;
using List = std::unique_ptr<sdp_list_t, ListFree>;
using Data = std::unique_ptr<sdp_data_t, DataFree>;

// A list of the given items; the list owns none of them.
List makeList(std::initializer_list<void*> items) {
  sdp_list_t* list = nullptr;
  for (void* item : items) {
    sdp_list_t* grown = sdp_list_append(list, item);
    if (grown == nullptr) {
      sdp_list_free(list, nullptr);
      throw std::bad_alloc();
    }
    list = grown;
  }
  return List(list);
}

}  // namespace

std::vector<std::uint8_t> qmbSimServiceRecord(const TqmbSimService& service, std::uint32_t handle) {
  Record record(sdp_record_alloc());
  if (!record) throw std::bad_alloc();
  record->handle = handle;
  sdp_attr_add_new(record.get(), SDP_ATTR_RECORD_HANDLE, SDP_UINT32, &handle);

  uuid_t classUuid = qmbBluezSdpUuid(service.ClassUuid);
  const List classes = makeList({&classUuid});
  sdp_set_service_classes(record.get(), classes.get());

  uuid_t l2cap = qmbBluezSdpUuid(QMB_L2CAP_UUID);
  uuid_t rfcomm = qmbBluezSdpUuid(qmbShortUuid(QMB_UUID16_RFCOMM));
  uuid_t obex = qmbBluezSdpUuid(qmbShortUuid(QMB_UUID16_OBEX));
  const Data channel(sdp_data_alloc(SDP_UINT8, &service.Channel));
  const List l2capLayer = makeList({&l2cap});
  const List rfcommLayer = makeList({&rfcomm, channel.get()});
  const List obexLayer = makeList({&obex});
  const List layers = makeList({l2capLayer.get(), rfcommLayer.get(), obexLayer.get()});
  const List protocols = makeList({layers.get()});
  sdp_set_access_protos(record.get(), protocols.get());

  sdp_add_lang_attr(record.get());
  if (!service.Name.empty()) {
    // Sized by hand: the library's own name setter writes an 8-bit length whatever the text.
    const std::uint8_t type = service.Name.size() <= 0xFF ? SDP_TEXT_STR8 : SDP_TEXT_STR16;
    sdp_data_t* name = sdp_data_alloc_with_length(type, service.Name.data(),
                                                  static_cast<std::uint32_t>(service.Name.size()));
    if (name == nullptr) throw std::bad_alloc();
    sdp_attr_add(record.get(), SDP_ATTR_SVCNAME_PRIMARY, name);
  }

  std::vector<std::uint8_t> bytes = qmbBluezAttributeList(record.get());
  if (bytes.empty()) throw std::bad_alloc();
  return bytes;
}

bool qmbSimRecordOffers(const std::vector<std::uint8_t>& attributeList, const TqmbGuid& classUuid) {
  if (classUuid == QMB_L2CAP_UUID) return true;
  const TqmbSDPParser parser(attributeList.data(), attributeList.size());
  if (parser.Records().Count() == 0) return false;
  TqmbBluetoothService service;
  return qmbServiceFromRecord(*parser.Records().Items(0), service) && service.Uuid == classUuid;
}

}  // namespace qmb
