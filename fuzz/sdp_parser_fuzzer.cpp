// Feeds arbitrary bytes to the SDP parser, then extracts a service from every record and reads
// every element, so a read past any buffer shows up under the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "stack/qmbSDPParser.h"

namespace {

void ReadElements(const qmb::TqmbSDPAttributeElements& elements) {
  volatile std::uint32_t sum = 0;
  for (int i = 0; i < elements.Count(); ++i) {
    const qmb::TqmbSDPElement* element = elements.Items(i);
    // A leaf's Size always describes the bytes it holds.
    if (element->Size != element->Data.size()) std::abort();
    sum = sum + element->AsByte() + element->AsWord() + element->AsCardinal();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qmb::TqmbSDPParser parser(data, size);
  const qmb::TqmbSDPServiceRecords& records = parser.Records();
  for (int r = 0; r < records.Count(); ++r) {
    const qmb::TqmbSDPServiceRecord* record = records.Items(r);
    qmb::TqmbBluetoothService service;
    qmb::qmbServiceFromRecord(*record, service);
    for (int a = 0; a < record->Attributes.Count(); ++a) {
      ReadElements(record->Attributes.Items(a)->Elements);
    }
  }
  return 0;
}
