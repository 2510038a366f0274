// Reading a scenario file. Everything is checked up front; a file that cannot be used raises
// qmbEScenario naming the field, as in `phones[0].address: "(00:1A" is not a Bluetooth address`.
//
// Beside radios (stack, address, name, present) and phones (address, name, class, seenBy,
// present, services, sdpHex, pin) a scenario may give:
//   radio "inquiryFails": [[start, end], ...]  an inquiry started inside a window fails
//   radio "setNameFails": true                 the radio refuses a new name
//   phone "pairing": "accept" (default), "refuse" or "cancel"
//   phone "push": the phone's Object Push server (qmbSimPushReader.h)
// Fields this reader does not know are ignored.
#pragma once

#include <filesystem>
#include <string>

#include "backends/sim/qmbSimScenario.h"

namespace qmb {

TqmbSimScenario qmbReadSimScenario(const std::string& jsonText,
                                   const std::filesystem::path& baseFolder);
// Reads a file; paths inside it are relative to its folder.
TqmbSimScenario qmbLoadSimScenario(const std::filesystem::path& file);

}  // namespace qmb
