// A simulated air as a scenario file declares it: radios, one per stack, and the phones around
// them. Times are scenario seconds; the air multiplies them by TimeScale.
#pragma once

#include <bitset>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "qmbConsts.h"
#include "qmbExceptions.h"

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

struct TqmbSimRadioSpec {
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

struct TqmbSimPhoneSpec {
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
};

struct TqmbSimScenario {
  double TimeScale = 1.0;
  std::vector<TqmbSimRadioSpec> Radios;
  std::vector<TqmbSimPhoneSpec> Phones;
  // Where paths inside the scenario are relative to.
  std::filesystem::path BaseFolder;
};

}  // namespace qmb
