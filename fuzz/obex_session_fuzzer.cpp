// Drives an OBEX session with operations, time and arbitrary response bytes taken from the input,
// without a link: what the client writes is checked for a consistent frame, what it reads is the
// fuzzer's. The input is a mode byte, then pairs of operation and argument; operation 12 feeds
// the next `argument` bytes as one delivery of responses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "OBEXClientFixture.h"
#include "core/qmbExceptions.h"
#include "core/qmbVirtualLoop.h"

namespace {

using olvenar::testing::FedOBEXClient;

// Every request carries its own length, and at most the 16-bit most.
void CheckWritten(FedOBEXClient& client) {
  for (const auto& packet : client.written) {
    if (packet.size() < 3 || packet.size() > 0xFFFF) std::abort();
    if (static_cast<std::size_t>(packet[1] << 8 | packet[2]) != packet.size()) std::abort();
  }
  client.written.clear();
}

std::int32_t PutOfSize(FedOBEXClient& client, std::uint8_t arg) {
  return client.PutText(arg & 2 ? "" : "a.jpg", std::string(arg * 37u + (arg & 1u), 'o'),
                        arg & 4 ? "text/x-vcard" : "");
}

std::string FolderName(std::uint8_t arg) {
  static const char* const kNames[] = {"", "..", "\\", "Pictures"};
  return kNames[arg % 4];
}

// With chaining, handlers go on as the push job does: connect, put, disconnect, close.
void Wire(FedOBEXClient& client, bool chain) {
  client.OnOBEXConnect = [&client, chain](qmb::TObject*, std::int32_t error) {
    if (chain && error == 0) PutOfSize(client, 3);
  };
  client.OnOBEXPutComplete = [&client, chain](qmb::TObject*, std::int32_t error) {
    if (!chain) return;
    if (error != 0 || client.OBEXDisconnect() != 0) client.Disconnect();
  };
  client.OnOBEXProgress = [&](qmb::TObject*, std::uint32_t position, std::uint32_t size) {
    if (position > size) std::abort();
    if (position % 7 == 3) client.Abort();
  };
  client.OnOBEXGetComplete = [](qmb::TObject*, std::int32_t error, std::istream* stream) {
    if ((error == 0) != (stream != nullptr)) std::abort();
    if (stream && stream->tellg() != 0) std::abort();
  };
  client.OnOBEXFolderListingComplete = [](qmb::TObject*, qmb::TqmbFileSystemObjects* objects,
                                          std::int32_t error) {
    if ((error == 0) != (objects != nullptr)) std::abort();
    for (int i = 0; objects && i < objects->Count(); ++i) {
      if (!objects->Items(i)->IsFile && objects->Items(i)->Size != 0) std::abort();
    }
  };
  client.OnOBEXDisconnect = [&client, chain](qmb::TObject*) {
    if (chain) client.Disconnect();
  };
}

void Step(FedOBEXClient& client, qmb::VirtualLoop& loop, std::uint8_t op, std::uint8_t arg) {
  switch (op % 13) {
    case 0:
      client.OBEXConnect();
      break;
    case 1:
      PutOfSize(client, arg);
      break;
    case 2:
      client.Get(arg & 1 ? "" : "card.vcf", arg & 2 ? "text/x-vcard" : "");
      break;
    case 3:
      client.Delete(FolderName(arg));
      break;
    case 4:
      client.ChangeFolder(FolderName(arg));
      break;
    case 5:
      client.CreateFolder(FolderName(arg));
      break;
    case 6:
      client.GetFolderListing();
      break;
    case 7:
      client.Abort();
      break;
    case 8:
      client.OBEXDisconnect();
      break;
    case 9:
      loop.advance(qmb::Milliseconds(arg * 500));
      break;
    case 10:
      client.Disconnect();
      break;
    case 11:
      client.transportUp = !(arg & 1);
      client.writeResult = arg & 2 ? 2 : 0;
      client.OBEXParams()->SetWho(arg & 4 ? (arg & 8 ? "ABCDE" : "XY") : "");
      client.OBEXParams()->SetWhoAsString(arg & 16);
      client.appParameters.assign(arg >> 5, 0x11);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static qmb::VirtualLoop loop;
  static qmb::ScopedEventLoop scope(loop);
  if (size == 0) return 0;
  FedOBEXClient client;
  // The first byte chooses whether handlers chain operations.
  Wire(client, data[0] & 1);
  for (std::size_t at = 1; at < size;) {
    const std::uint8_t op = data[at++];
    const std::uint8_t arg = at < size ? data[at++] : 0;
    if (op % 13 == 12) {
      // Response bytes: arg of them, as one delivery.
      const std::size_t count = std::min<std::size_t>(arg, size - at);
      client.Feed(std::vector<std::uint8_t>(data + at, data + at + count));
      at += count;
    } else {
      try {
        Step(client, loop, op, arg);
      } catch (const qmb::qmbEInvalidArgument&) {
        // A Who that is not hexadecimal text: the request is refused by an exception.
      }
    }
    CheckWritten(client);
  }
  return 0;
}
