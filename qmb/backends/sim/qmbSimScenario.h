// A simulated air as a scenario file declares it: radios, one per stack, and the phones around
// them. Times are scenario seconds; the air multiplies them by TimeScale.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/qmbConsts.h"
#include "core/qmbExceptions.h"

namespace qmb {

// A scenario file that cannot be used; the message names the offending field.
class qmbEScenario : public qmbException {
 public:
  using qmbException::qmbException;
};

// From Start up to, not including, End; no End means for ever.
struct TqmbSimWindow {
  double Start = 0;
  std::optional<double> End;
};

using TqmbSimWindows = std::vector<TqmbSimWindow>;

struct TqmbSimRadioProfile {
  TqmbBluetoothApi Api = baBlueSoleil;
  TqmbBdAddr Address{};
  std::string Name;
  TqmbSimWindows Present;
  // An inquiry that starts inside one of these windows fails.
  TqmbSimWindows InquiryFails;
  bool SetNameFails = false;
};

// How a phone answers a pairing request.
enum class TqmbSimPairing : std::uint8_t { Accept, Refuse, Cancel };

// What a phone's Object Push server does with a link.
enum class TqmbSimPushMode : std::uint8_t {
  Accept,   // stores every pushed object in the inbox
  Respond,  // answers CONNECT and PUT with fixed response codes
  Silent,   // never answers
  Refuse,   // refuses the RFCOMM connection
  Forward,  // relays the link to another OBEX server
};

// A TCP endpoint on the loopback network.
struct TqmbSimEndpoint {
  std::string Host;  // dotted IPv4 address inside 127.0.0.0/8
  std::uint16_t Port = 0;
};

// The Object Push behaviour of a phone that offers the service.
struct TqmbSimPush {
  std::uint8_t Channel = 0;  // RFCOMM channel of the phone's Object Push record
  TqmbSimPushMode Mode = TqmbSimPushMode::Accept;
  std::filesystem::path Inbox;
  std::uint16_t MaxPacket = 4096;
  std::uint8_t ConnectResponse = 0xA0;
  std::uint8_t PutResponse = 0xA0;
  // Only a paired phone accepts a link that asks for no authentication.
  bool RequireAuth = false;
  std::optional<std::uint64_t> DropAfterBytes;
  std::uint32_t DelayMs = 0;
  std::optional<TqmbSimEndpoint> Forward;
};

struct TqmbSimPhoneProfile {
  TqmbBdAddr Address{};
  std::string Name;
  std::uint32_t ClassOfDevice = 0;
  std::bitset<QMB_STACK_COUNT> SeenBy;
  TqmbSimWindows Present;
  // One raw SDP attribute list per service record.
  std::vector<std::vector<std::uint8_t>> Records;
  // Without a PIN the phone accepts whatever PIN it is offered.
  std::optional<std::string> Pin;
  TqmbSimPairing Pairing = TqmbSimPairing::Accept;
  // Only a phone with an Object Push record has one.
  std::optional<TqmbSimPush> Push;
};

struct TqmbSimScenario {
  double TimeScale = 1.0;
  std::vector<TqmbSimRadioProfile> Radios;
  std::vector<TqmbSimPhoneProfile> Phones;
  // Where paths inside the scenario are relative to.
  std::filesystem::path BaseFolder;
};

}  // namespace qmb
